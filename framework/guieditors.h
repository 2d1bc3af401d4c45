#pragma once

#include "editors.h"

// The editing screens of the program: the ones built replace the defaults of Editors.
class GuiEditors : public Editors
{
public:
    int ShowDatabaseChoice() override;
};
