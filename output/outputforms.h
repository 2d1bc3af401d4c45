#pragma once

// Makes the forms of the output library known to the form registry, so menus and the
// sales screen can open them by name (TFYazici, FYAZICI; TFDosCikti, FDOSCIKTI).
void RegisterOutputForms();
