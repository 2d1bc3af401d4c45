#pragma once

class QWidget;
class TfrmDesign;
class TfrmTree;

// The frames the reporting tool's main window is built with, owned by `parent`: the report
// tree on page 0 and the design frame on page 1.
TfrmTree* MakeToolTreeFrame(QWidget* parent);
TfrmDesign* MakeToolDesignFrame(QWidget* parent);
