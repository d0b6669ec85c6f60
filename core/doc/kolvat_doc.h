#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "core/doc/catalogue.h"
#include "core/doc/history_point.h"
#include "core/doc/point_history.h"
#include "core/doc/text_file.h"
#include "core/link/records.h"

namespace kolvat {

class Clock;
class HRD;
class SettingsBackend;
class UserInterface;

// Scroll state: seven 32-bit integers in this order. The settings store gives the defaults.
struct ScrollInfo {
  std::int32_t cbSize = 0;
  std::int32_t fMask = 0;
  std::int32_t nMin = 0;
  std::int32_t nMax = 0;
  std::int32_t nPage = 0;
  std::int32_t nPos = 0;
  std::int32_t nTrackPos = 0;
  bool operator==(const ScrollInfo&) const = default;
};

// What graph i draws: a catalogue parameter and whether it is drawn.
struct GraphShow {
  std::int32_t Param = 0;
  std::int32_t Shown = 1;
  bool operator==(const GraphShow&) const = default;
};

using Colour = std::uint32_t;  // 0x00BBGGRR

inline constexpr int kGraphCount = 12;
inline constexpr int kPanelFields = 8;

// What one acquisition tick did, so the frame knows which views to refresh.
enum class TickResult {
  Skipped,      // not a sampling tick
  ReadFailed,   // the current data could not be read: only the link indicator changes
  Shown,        // the panel shows the new record; nothing accumulated
  Accumulated,  // the point was also appended to the history (and recorded if recording is on)
};

// The one in-memory store every window shares: copies of the controller's records, the
// acquisition history, the display settings, the data file and the command log.
class CKolvatDoc {
public:
  // Loads the settings, then reads the working regime and the parameter block through the link.
  CKolvatDoc(HRD& link, SettingsBackend& settings, UserInterface& ui, Clock& clock);
  ~CKolvatDoc();
  CKolvatDoc(const CKolvatDoc&) = delete;
  CKolvatDoc& operator=(const CKolvatDoc&) = delete;

  // --- Graph view state. Fields marked (setting) are set by LoadSettings, from the store or
  // from their defaults.
  int GraphRedraw = 1;
  int AutoScaleX = 0;
  int AutoShiftX = 0;
  int GridOn = 1;
  int MaxNumPnt = 0;  // (setting)
  std::array<double, kGraphCount> YMin{};  // (setting)
  std::array<double, kGraphCount> YMax{};  // (setting)
  std::array<int, kGraphCount> VScrollLineSizeDiv{};  // (setting)
  int GraphHPos = 0;
  int HScrollLineSizeDiv = 0;  // (setting)
  int SelGraph = 0;
  std::array<ScrollInfo, kGraphCount> VScrollInfo{};  // (setting)
  ScrollInfo HScrollInfo;  // (setting)
  std::array<GraphShow, kGraphCount> GraphShowStr{};  // (setting)
  std::array<Colour, kGraphCount> GraphColors{};  // (setting)
  std::array<int, kGraphCount> PenWidth{};  // (setting)
  Colour GridColor = 0;  // (setting)
  Colour TextColor = 0;  // (setting)

  // --- Acquisition counters and times
  int PointCount = 0;
  int SampleDivisor = 1;
  std::time_t StartTime = 0;
  std::time_t StopTime = 0;
  std::time_t SampleTime = 0;

  // --- Controller records
  RegimData WorkRegim;
  std::array<RegimData, 8> Regims{};
  CurData Current;
  EepParams Params;
  std::uint32_t TimeCounter = 0;
  int WorkRegimValid = 0;
  int RegimsValid = 0;
  int CurDataValid = 0;
  int ParamsValid = 0;

  // --- Display settings
  std::array<std::string, kParamCount> ParamName;
  std::array<int, kParamCount> ParamUse{};
  std::array<int, kParamCount> ColumnParamNum{};
  int KeepEndVisible = 1;
  std::array<int, kPanelFields> ViewParamsNum{};
  std::array<std::array<std::int8_t, 4>, 2> LogInpStateBmp{};

  // --- Recording, log and monitoring state
  int RecordingOn = 0;
  int LogOn = 0;
  int ExtendedRecording = 0;
  TextFile DataFile;
  TextFile LogFile;
  std::string DataFileName;
  std::string LogFileName;
  int MonitoringOn = 0;
  int ResetPending = 0;

  // --- History
  HistoryPoint NewPoint;

  // Status text about recording or the history for the frame to show ("" when all is well):
  // set when a data line could not be written or the history ran out of memory.
  std::string StatusText;

  // --- Acquisition
  // One timer tick at wall-clock time now.
  TickResult Tick(std::time_t now);
  // Command "СтартМон." / "СтопМон.": inverts monitoring and logs it.
  void ToggleMonitoring();
  // Command "СбросДанных": clears the history and restarts the time counter.
  void ResetHistory();

  HistoryPoint MakePoint(const CurData& cur) const;
  // False when no memory was left; the points held are kept.
  bool AppendPoint(const HistoryPoint& p);
  std::size_t HistorySize() const { return History.Size(); }
  const HistoryPoint& PointAt(std::size_t i) const { return History.At(i); }
  void ClearHistory() { History.Clear(); }
  PointHistory& HistoryStore() { return History; }

  // --- Catalogue
  // Fills the requested outputs (each may be null); 0 for a bad index or before Params is read.
  int GetParamInfo(int index, std::string* longName, std::string* kindCode, std::string* nickName) const;
  float ParamValue(int index) const;
  float PointParamValue(int index, const HistoryPoint& p) const;

  // --- Data recording file
  int StartDataFile();
  int StopDataFile();
  int WriteDataLine();
  // The panel's "Файл" button changed to checked; returns whether recording is now on.
  bool SwitchRecording(bool checked);
  std::string DataHeaderLine() const;  // without the line end
  std::string DataLine() const;        // without the line end

  // --- Command log
  void LogCommand(std::string_view text);
  int StartCommandLog();
  int StopCommandLog();
  // Menu item "Лог команд".
  void ToggleCommandLog();

  // --- Settings store
  // 1 when no key was missing. Missing keys take their defaults.
  int LoadSettings();
  // 1 when every write succeeded.
  int SaveSettings(unsigned mask);

  HRD& Link() const { return link_; }
  UserInterface& Ui() const { return ui_; }
  Clock& TimeSource() const { return clock_; }

private:
  HRD& link_;
  SettingsBackend& settings_;
  UserInterface& ui_;
  Clock& clock_;
  PointHistory History;
  bool historyFullReported_ = false;
};

}  // namespace kolvat
