#pragma once

// Whole-document views of the persisted display settings, shared by the core and Qt tests.

#include <string>
#include <string_view>

#include "core/doc/kolvat_doc.h"
#include "core/text/format.h"

namespace kolvat::test {

// Every persisted display setting of a document as text, one field per line, so that two
// documents compare in one step and a difference shows by name.
inline std::string SettingsDump(const CKolvatDoc& d) {
  std::string out;
  const auto line = [&out](std::string_view name, int i, const std::string& value) {
    out += Format("%s[%d] = %s\n", name, i, value);
  };
  const auto scroll = [](const ScrollInfo& s) {
    return Format("{%d %d %d %d %d %d %d}", s.cbSize, s.fMask, s.nMin, s.nMax, s.nPage, s.nPos, s.nTrackPos);
  };
  for (std::size_t i = 0; i < d.Names.ParamName.size(); ++i) {
    const int n = static_cast<int>(i);
    line("ParamName", n, d.Names.ParamName[i]);
    line("ParamUse", n, Format("%d", d.Columns.ParamUse[i]));
    line("ColumnParamNum", n, Format("%d", d.Columns.ColumnParamNum[i]));
  }
  for (std::size_t i = 0; i < d.Panel.ViewParamsNum.size(); ++i)
    line("ViewParamsNum", static_cast<int>(i), Format("%d", d.Panel.ViewParamsNum[i]));
  for (std::size_t s = 0; s < d.LogInpColours.LogInpStateBmp.size(); ++s)
    for (std::size_t j = 0; j < d.LogInpColours.LogInpStateBmp[s].size(); ++j)
      line("LogInpStateBmp", static_cast<int>(s * 10 + j), Format("%d", d.LogInpColours.LogInpStateBmp[s][j]));
  line("MaxNumPnt", 0, Format("%d", d.Graphs.MaxNumPnt));
  line("HScrollLineSizeDiv", 0, Format("%d", d.Graphs.HScrollLineSizeDiv));
  line("HScrollInfo", 0, scroll(d.Graphs.HScrollInfo));
  line("GridColor", 0, Format("%08X", d.Graphs.GridColor));
  line("TextColor", 0, Format("%08X", d.Graphs.TextColor));
  line("MarkColor", 0, Format("%08X", d.Graphs.MarkColor));
  line("AlarmMarkColor", 0, Format("%08X", d.Graphs.AlarmMarkColor));
  line("AlarmSound", 0, Format("%d", d.Alarm.AlarmSound));
  for (std::size_t i = 0; i < d.Graphs.YMin.size(); ++i) {
    const int n = static_cast<int>(i);
    line("YMin", n, Format("%.17g", d.Graphs.YMin[i]));
    line("YMax", n, Format("%.17g", d.Graphs.YMax[i]));
    line("VScrollLineSizeDiv", n, Format("%d", d.Graphs.VScrollLineSizeDiv[i]));
    line("VScrollInfo", n, scroll(d.Graphs.VScrollInfo[i]));
    line("GraphShowStr", n, Format("{%d %d}", d.Graphs.GraphShowStr[i].Param, d.Graphs.GraphShowStr[i].Shown));
    line("GraphColors", n, Format("%08X", d.Graphs.GraphColors[i]));
    line("PenWidth", n, Format("%d", d.Graphs.PenWidth[i]));
  }
  return out;
}

// Gives every persisted display setting a value that differs from its default and from its
// neighbours, including values that only survive exact 32-bit and signed-byte storage.
inline void ScrambleSettings(CKolvatDoc& d) {
  for (std::size_t i = 0; i < d.Names.ParamName.size(); ++i) {
    const int n = static_cast<int>(i);
    d.Names.ParamName[i] = Format("Имя №%d", n);
    d.Columns.ParamUse[i] = 1 - (n & 1);
    d.Columns.ColumnParamNum[i] = 29 - n;
  }
  for (std::size_t i = 0; i < d.Panel.ViewParamsNum.size(); ++i) d.Panel.ViewParamsNum[i] = 20 + static_cast<int>(i);
  d.LogInpColours.LogInpStateBmp = {{{0, 1, 99, -100}, {5, 6, 127, -128}}};
  d.Graphs.MaxNumPnt = 2500;
  d.Graphs.HScrollLineSizeDiv = 4;
  d.Graphs.HScrollInfo = {28, 0x1F, -5, 777, 33, 12, 13};
  d.Graphs.GridColor = 0x00FF0000;
  d.Graphs.TextColor = 0x80FF00FF;  // high bit set: stored as a negative 32-bit integer
  d.Graphs.MarkColor = 0x00123456;
  d.Graphs.AlarmMarkColor = 0x00654321;
  d.Alarm.AlarmSound = 0;
  for (std::size_t i = 0; i < d.Graphs.YMin.size(); ++i) {
    const int n = static_cast<int>(i);
    d.Graphs.YMin[i] = -1.5 * n - 0.25;  // four significant digits at most, so it survives "%8.4g"
    d.Graphs.YMax[i] = 1000 + n;
    d.Graphs.VScrollLineSizeDiv[i] = 20 + n;
    d.Graphs.VScrollInfo[i] = {28, 0x17, n, 5000 + n, 200, 4800 - n, n * 3};
    d.Graphs.GraphShowStr[i] = {29 - n, n & 1};
    d.Graphs.GraphColors[i] = 0x00010203u * static_cast<Colour>(n + 1);
    d.Graphs.PenWidth[i] = 2 + n;
  }
}

}  // namespace kolvat::test
