#pragma once

#include <string>

#include "core/link/records.h"

// The commands that move records between the document and the controller, and the "Test"
// menu's link test and record dumps. They talk to the user through the document's prompts.
namespace kolvat {

class CKolvatDoc;
class HRD;
class UserInterface;

// The dump texts of the "Test" menu.
std::string CurDataDumpText(const CurData& d);
enum class RegimDumpSource { Working, Stored };  // the two commands name the alarm fields apart
std::string RegimDumpText(const RegimData& r, RegimDumpSource source);

// "Test" menu: each reads into a record of its own and shows the outcome in a box; the document
// is not changed (a current-data read still steps the controller).
void TestRs(HRD& link, UserInterface& ui);                // 32772
void TestReadCurData(HRD& link, UserInterface& ui);       // 32773
void TestReadCurRegimData(HRD& link, UserInterface& ui);  // 32774
void TestReadEepRegimData(HRD& link, UserInterface& ui);  // 32775, stored regime 5
void TestReadEepParams(HRD& link, UserInterface& ui);     // 32776

// Transfers in the busy frame, stopping at the first failed operation: records read before it
// stay in the document. True when every operation succeeded; the caller then refreshes the panel.
bool ReadAllFromController(CKolvatDoc& doc);       // 32786
bool ReadCurrentData(CKolvatDoc& doc);             // 32787
bool ReadCurrentParams(CKolvatDoc& doc);           // 32788: sets ParamsValid only
bool ReadCurrentRegimParams(CKolvatDoc& doc);      // 32789: sets ParamsValid and WorkRegimValid
bool WriteParamsToController(CKolvatDoc& doc);     // 32790
bool WriteWorkRegimToController(CKolvatDoc& doc);  // 32791
// The regime sheet's reads (32777): every record, as 32786 reads them, but no validity flag
// changes.
bool ReadForRegimeSheet(CKolvatDoc& doc);

// Whether the parameter block was read from the controller; when not, says so in a box.
bool ParamsReadBefore(CKolvatDoc& doc);
// After the ADC calibration dialog's OK (32792): the parameter block written and logged.
void WriteAdcCalibration(CKolvatDoc& doc);

}  // namespace kolvat
