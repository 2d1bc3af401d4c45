#pragma once

// Makes the settings rows of mail, the update server and SMS that a manager fills in, each
// with its default, where they are missing, so that "Çalışma Paremetreleri" lists them from a
// site's first start instead of after a first failed send. Rows that exist are left as they
// are; the passwords' rows are made empty (a password typed into one is sealed or hashed at
// its first use). Database errors are left to the settings readers (nothing is thrown).
void CreateMessagingSettings();
