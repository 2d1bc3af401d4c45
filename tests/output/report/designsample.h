#pragma once

#include <QByteArray>

// A small bill layout to design: a title band and a data band of two memos.
namespace designsample {

inline const QByteArray kSmall = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="TEST.FR3">
  <dataset name="frDB"/>
  <page name="Page1" width="80" height="297" marginLeft="2" marginTop="2" marginRight="2" marginBottom="2">
    <band kind="ReportTitle" name="ReportTitle1" height="40">
      <memo name="Baslik" x="0" y="0" width="200" height="20">
        <text>Adisyon</text>
      </memo>
    </band>
    <band kind="MasterData" name="MasterData1" height="20" dataset="frDB">
      <memo name="Urun" x="0" y="0" width="120" height="18">
        <text>[frDB.&quot;URUNADI&quot;]</text>
      </memo>
      <memo name="Tutar" x="130" y="2" width="60" height="16" align="right">
        <text>[frDB.&quot;TUTAR&quot;]</text>
      </memo>
    </band>
  </page>
</report>
)";

} // namespace designsample
