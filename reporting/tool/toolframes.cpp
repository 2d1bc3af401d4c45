/*
 * Creates the two frames as children of the given parent and gives them the fixed object names
 * they can be found by.
 */
#include "toolframes.h"

#include "tfrmdesign.h"
#include "tfrmtree.h"

using namespace Qt::StringLiterals;

TfrmTree* MakeToolTreeFrame(QWidget* parent)
{
    auto* frame = new TfrmTree(parent);
    frame->setObjectName(u"frmTree1"_s);
    return frame;
}

TfrmDesign* MakeToolDesignFrame(QWidget* parent)
{
    auto* frame = new TfrmDesign(parent);
    frame->setObjectName(u"frmDesign1"_s);
    return frame;
}
