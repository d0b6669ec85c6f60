/*
 * Moves records between the document and the controller through HRD, and renders records as text
 * for the Test menu. Each transfer builds a list of LinkStep pairs, each a read or write call with
 * the message shown on its failure, and runs them with RunInBusyFrame. Validity flags are set and
 * Changes is told which records changed only when that returns true. A partial read therefore
 * leaves the flags and notifications as they were. Writes check the matching validity flag first,
 * so a block never read is not sent back.
 */
#include "core/doc/transfer_commands.h"

#include <vector>

#include "core/doc/kolvat_doc.h"
#include "core/doc/panel_commands.h"
#include "core/link/hrd.h"
#include "core/platform/busy_frame.h"
#include "core/platform/user_interface.h"
#include "core/text/format.h"

namespace kolvat {

namespace {

// Bit i of value as 0 or 1; for example value 0b0101 with i = 2 gives 1.
int BitOf(unsigned value, int i) { return static_cast<int>((value >> i) & 1u); }

// A threshold as the controller means it: 1/16 degree for a temperature parameter (0..7).
float ThresholdValue(std::int16_t raw, int paramNumber) {
  // For example raw 400 is 25.0 on parameter 3 and stays 400 on parameter 9; negative parameter
  // numbers also count as temperatures.
  return paramNumber < 8 ? static_cast<float>(raw * 0.0625) : static_cast<float>(raw);
}

void AppendLevels(std::string& out, const char* title, const AvSgStr& s) {
  out += title;
  for (std::size_t i = 0; i < s.Levels.size(); ++i) {
    // Each level is zero-padded to five digits, and a line break follows every sixth level, so
    // twelve levels fill two lines.
    out += Format("%05d ", s.Levels[i]);
    if (i % 6 == 5) out += "\n";
  }
}

}  // namespace

std::string CurDataDumpText(const CurData& d) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += Format("ADC%1d=%d\n", i, d.ADC[i]);
  out += "\n";
  // Term counts are 1/16 degree, so a raw 320 prints 20.000000.
  for (int i = 0; i < 8; ++i) out += Format("Term%1d=%f\n", i, d.Term[i] * 0.0625);
  out += "\n";
  for (int i = 0; i < 4; ++i) out += Format("LogInp%1d=%d\n", i, BitOf(d.LogInp, i));
  out += "\n";
  for (int i = 0; i < 4; ++i) out += Format("LogOut%1d=%d\n", i, BitOf(d.LogOut, i));
  out += "\n";
  for (int i = 0; i < 6; ++i) out += Format("PwmData%1d=%d\n", i, d.PwmData[i]);
  out += "\n";
  out += Format("WorkRegNum=%d\n", d.WorkRegNum);
  out += Format("WrkStart=%d\n", d.WrkStart);
  out += Format("AvarState=%02x(h)\n", d.AvarState);
  out += Format("SignalState=%02x(h)\n", d.SignalState);
  out += Format("SysTime=%02d:%02d:%02d\nRegTime=%d\n", d.SysTimeHour, d.SysTimeMin, d.SysTimeSec, d.RegTime);
  return out;
}

std::string RegimDumpText(const RegimData& r, RegimDumpSource source) {
  const bool working = source == RegimDumpSource::Working;
  const AvSgStr& sig = r.SignalStr;
  const AvSgStr& avar = r.AvarStr;
  std::string out;
  out += Format("NextReg0=%1d NextReg1=%1d\n", NextReg0(r), NextReg1(r));
  out += Format("NextReg0_ParNum=%02d NextReg1_ParNum=%02d\n", r.NextReg0_ParNum, r.NextReg1_ParNum);
  out += Format("NextRegim0_Cond=\"%c\"NextRegim1_Cond=\"%c\"\n", Cond0Less(r) ? '<' : '>', Cond1Less(r) ? '<' : '>');
  // Each threshold is scaled by its own parameter number, so the two may be in different units.
  out += Format("NextRegim0_ParVal=%f NextRegim1_ParVal=%f\n", ThresholdValue(r.NextRegim0_ParVal, r.NextReg0_ParNum),
                ThresholdValue(r.NextRegim1_ParVal, r.NextReg1_ParNum));
  out += "\n";
  // Only the alarm field names differ between the sources: Working prints AvarStr.Enb and the
  // like, while Stored prints AvarEnb.
  out += Format(working ? "SignalEnb=%02x(h) AvarStr.Enb=%02x(h)\n" : "SignalEnb=%02x(h) AvarEnb=%02x(h)\n", sig.Enb,
                avar.Enb);
  out += Format(working ? "SignalFix=%02x(h) AvarStr.Fix=%02x(h)\n" : "SignalFix=%02x(h) AvarFix=%02x(h)\n", sig.Fix,
                avar.Fix);
  out += Format(
      working ? "SignalInverse=%02x(h) AvarStr.Inverse=%02x(h)\n" : "SignalInverse=%02x(h) AvarInverse=%02x(h)\n",
      sig.Inverse, avar.Inverse);
  out += Format(
      working ? "SignalSoundEnb=%02x(h) AvarStr.SoundEnb=%02x(h)\n" : "SignalSoundEnb=%02x(h) AvarSoundEnb=%02x(h)\n",
      sig.SoundEnb, avar.SoundEnb);
  AppendLevels(out, "SignalLevels\n", sig);
  AppendLevels(out, "AvarLevels\n", avar);
  out += "LogOutData\n";
  out += Format("%1d %1d %1d %1d\n", BitOf(r.LogOutData, 0), BitOf(r.LogOutData, 1), BitOf(r.LogOutData, 2),
                BitOf(r.LogOutData, 3));
  return out;
}

void TestRs(HRD& link, UserInterface& ui) { ui.MessageBox(link.EchoTest() ? "Echo-OK" : "Error Echo"); }

void TestReadCurData(HRD& link, UserInterface& ui) {
  CurData d;
  if (!link.ReadCurData(d)) {
    ui.MessageBox("Error ReadCurData");
    return;
  }
  ui.MessageBox(CurDataDumpText(d));
}

void TestReadCurRegimData(HRD& link, UserInterface& ui) {
  RegimData r;
  if (!link.ReadCurRegimData(r)) {
    ui.MessageBox("Error ReadCurRegimData");
    return;
  }
  ui.MessageBox(RegimDumpText(r, RegimDumpSource::Working));
}

void TestReadEepRegimData(HRD& link, UserInterface& ui) {
  RegimData r;
  if (!link.ReadEepRegimData(r, 5)) {
    ui.MessageBox("Error ReadEepRegimData");
    return;
  }
  ui.MessageBox(RegimDumpText(r, RegimDumpSource::Stored));
}

void TestReadEepParams(HRD& link, UserInterface& ui) {
  EepParams p;
  ui.MessageBox(link.ReadEepParams(p) ? "ReadEepParams OK" : "Error ReadEepParams");
}

namespace {

bool ReadEveryRecord(CKolvatDoc& doc, const char* operationText) {
  HRD& link = doc.Link();
  // The three fixed reads go first, then one read per stored regime. The lambdas capture doc and
  // link by reference, so they are valid only while this call runs.
  std::vector<LinkStep> steps = {
      {[&] { return link.ReadCurData(doc.Current); }, "Error ReadCurData"},
      {[&] { return link.ReadCurRegimData(doc.WorkRegim); }, "Error ReadCurRegimData"},
      {[&] { return link.ReadEepParams(doc.Params); }, "Error ReadEepParams"},
  };
  for (std::uint8_t n = 0; n < doc.Regims.size(); ++n)
    steps.push_back({[&doc, &link, n] { return link.ReadEepRegimData(doc.Regims[n], n); }, "Error ReadEepRegimData"});
  return RunInBusyFrame(doc.Ui(), operationText, steps);
}

}  // namespace

bool ReadAllFromController(CKolvatDoc& doc) {
  if (!ReadEveryRecord(doc, "Чтение всех параметров блока")) return false;
  // All four flags are set only after every step succeeded; ReadForRegimeSheet runs the same steps
  // without touching them.
  doc.CurDataValid = doc.ParamsValid = doc.RegimsValid = doc.WorkRegimValid = 1;
  doc.Changes.RecordsChanged(kEveryRecord);
  return true;
}

bool ReadForRegimeSheet(CKolvatDoc& doc) {
  if (!ReadEveryRecord(doc, "Чтение параметров блока")) return false;
  doc.Changes.RecordsChanged(kEveryRecord);
  return true;
}

bool ReadCurrentData(CKolvatDoc& doc) {
  HRD& link = doc.Link();
  if (!RunInBusyFrame(doc.Ui(), "Чтение данных блока",
                      {{[&] { return link.ReadCurData(doc.Current); }, "Error ReadCurData"}}))
    return false;
  doc.CurDataValid = 1;
  doc.Changes.RecordsChanged(kCurDataRecord);
  return true;
}

namespace {

// Shared by 32788 and 32789: both read the working regime and the parameter block, and they differ
// only in the flags set afterwards.
bool ReadRegimAndParams(CKolvatDoc& doc, const char* operationText) {
  HRD& link = doc.Link();
  return RunInBusyFrame(doc.Ui(), operationText,
                        {{[&] { return link.ReadCurRegimData(doc.WorkRegim); }, "Error ReadCurRegimData"},
                         {[&] { return link.ReadEepParams(doc.Params); }, "Error ReadEepParams"}});
}

}  // namespace

bool ReadCurrentParams(CKolvatDoc& doc) {
  if (!ReadRegimAndParams(doc, "Чтение текущих параметров блока")) return false;
  // WorkRegim was read as well, and RecordsChanged reports it, but WorkRegimValid keeps its
  // earlier value.
  doc.ParamsValid = 1;
  doc.Changes.RecordsChanged(kWorkRegimRecord | kParamsRecord);
  return true;
}

bool ReadCurrentRegimParams(CKolvatDoc& doc) {
  if (!ReadRegimAndParams(doc, "Чтение параметров текущего режима блока")) return false;
  doc.ParamsValid = 1;
  doc.WorkRegimValid = 1;
  doc.Changes.RecordsChanged(kWorkRegimRecord | kParamsRecord);
  return true;
}

bool ParamsReadBefore(CKolvatDoc& doc) {
  if (doc.ParamsValid) return true;
  doc.Ui().MessageBox("Структура параметров не была инициализирована");
  return false;
}

bool WriteParamsToController(CKolvatDoc& doc) {
  if (!ParamsReadBefore(doc)) return false;
  HRD& link = doc.Link();
  return RunInBusyFrame(doc.Ui(), "Запись параметров в блок",
                        {{[&] { return link.WriteParamData(doc.Params); }, "Ошибка записи в блок"}});
}

bool WriteWorkRegimToController(CKolvatDoc& doc) {
  // The same guard as ParamsReadBefore, applied to the working regime and with its own message.
  if (!doc.WorkRegimValid) {
    doc.Ui().MessageBox("Структура режимов не была инициализирована");
    return false;
  }
  HRD& link = doc.Link();
  return RunInBusyFrame(doc.Ui(), "Запись режима в блок",
                        {{[&] { return link.WriteCurRegimData(doc.WorkRegim); }, "Ошибка записи в блок"}});
}

void WriteAdcCalibration(CKolvatDoc& doc) {
  constexpr CommandTexts kParamsWrite{"Запись параметров в блок", "Ошибка записи в блок",
                                      " Ошибка при записи параметров в блок"};
  // log starts as the status text and is handed to RunCommandFrame; LogCommand records what it
  // holds afterwards, whether the write succeeded or not.
  std::string log = kParamsWrite.status;
  RunCommandFrame(doc.Ui(), kParamsWrite, log, [&] { return doc.Link().WriteParamData(doc.Params); });
  doc.LogCommand(log);
}

}  // namespace kolvat
