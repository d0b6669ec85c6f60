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
  for (std::size_t i = 0; i < d.ParamName.size(); ++i) {
    const int n = static_cast<int>(i);
    line("ParamName", n, d.ParamName[i]);
    line("ParamUse", n, Format("%d", d.ParamUse[i]));
    line("ColumnParamNum", n, Format("%d", d.ColumnParamNum[i]));
  }
  for (std::size_t i = 0; i < d.ViewParamsNum.size(); ++i)
    line("ViewParamsNum", static_cast<int>(i), Format("%d", d.ViewParamsNum[i]));
  for (std::size_t s = 0; s < d.LogInpStateBmp.size(); ++s)
    for (std::size_t j = 0; j < d.LogInpStateBmp[s].size(); ++j)
      line("LogInpStateBmp", static_cast<int>(s * 10 + j), Format("%d", d.LogInpStateBmp[s][j]));
  line("MaxNumPnt", 0, Format("%d", d.MaxNumPnt));
  line("HScrollLineSizeDiv", 0, Format("%d", d.HScrollLineSizeDiv));
  line("HScrollInfo", 0, scroll(d.HScrollInfo));
  line("GridColor", 0, Format("%08X", d.GridColor));
  line("TextColor", 0, Format("%08X", d.TextColor));
  for (std::size_t i = 0; i < d.YMin.size(); ++i) {
    const int n = static_cast<int>(i);
    line("YMin", n, Format("%.17g", d.YMin[i]));
    line("YMax", n, Format("%.17g", d.YMax[i]));
    line("VScrollLineSizeDiv", n, Format("%d", d.VScrollLineSizeDiv[i]));
    line("VScrollInfo", n, scroll(d.VScrollInfo[i]));
    line("GraphShowStr", n, Format("{%d %d}", d.GraphShowStr[i].Param, d.GraphShowStr[i].Shown));
    line("GraphColors", n, Format("%08X", d.GraphColors[i]));
    line("PenWidth", n, Format("%d", d.PenWidth[i]));
  }
  return out;
}

// Gives every persisted display setting a value that differs from its default and from its
// neighbours, including values that only survive exact 32-bit and signed-byte storage.
inline void ScrambleSettings(CKolvatDoc& d) {
  for (std::size_t i = 0; i < d.ParamName.size(); ++i) {
    const int n = static_cast<int>(i);
    d.ParamName[i] = Format("Имя №%d", n);
    d.ParamUse[i] = 1 - (n & 1);
    d.ColumnParamNum[i] = 29 - n;
  }
  for (std::size_t i = 0; i < d.ViewParamsNum.size(); ++i) d.ViewParamsNum[i] = 20 + static_cast<int>(i);
  d.LogInpStateBmp = {{{0, 1, 99, -100}, {5, 6, 127, -128}}};
  d.MaxNumPnt = 2500;
  d.HScrollLineSizeDiv = 4;
  d.HScrollInfo = {28, 0x1F, -5, 777, 33, 12, 13};
  d.GridColor = 0x00FF0000;
  d.TextColor = 0x80FF00FF;  // high bit set: stored as a negative 32-bit integer
  for (std::size_t i = 0; i < d.YMin.size(); ++i) {
    const int n = static_cast<int>(i);
    d.YMin[i] = -1.5 * n - 0.25;  // four significant digits at most, so it survives "%8.4g"
    d.YMax[i] = 1000 + n;
    d.VScrollLineSizeDiv[i] = 20 + n;
    d.VScrollInfo[i] = {28, 0x17, n, 5000 + n, 200, 4800 - n, n * 3};
    d.GraphShowStr[i] = {29 - n, n & 1};
    d.GraphColors[i] = 0x00010203u * static_cast<Colour>(n + 1);
    d.PenWidth[i] = 2 + n;
  }
}

}  // namespace kolvat::test
