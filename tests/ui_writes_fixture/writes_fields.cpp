// What tests/ui_writes_no_doc_test.sh must refuse: each line writes a field of the document.
void f() {
  doc_.Panel = dialog.Result();
  doc.WorkRegim.LogOutData = y;
  Doc().Names.ParamName[i] += "x";
  ++doc_.PointCount;
  doc_.Panel.ViewParamsNum[i] = 3;
}
