#pragma once

#include <cstddef>
#include <vector>

namespace kolvat {

// The controller records the document holds copies of, as a mask.
enum RecordMask : unsigned {
  kCurDataRecord = 0x1,
  kWorkRegimRecord = 0x2,
  kParamsRecord = 0x4,
  kRegimsRecord = 0x8,
  kEveryRecord = 0xF,
};

// What a window showing the document hears when it changes. Each event has an empty default, so a
// listener names only what it shows.
class DocumentListener {
public:
  virtual ~DocumentListener() = default;
  // A tick read the current data (ok) or failed to (the link is down).
  virtual void CurrentDataRead(bool /*ok*/) {}
  // A point was appended to the history.
  virtual void PointAppended() {}
  // The history was cleared.
  virtual void HistoryReset() {}
  // A settings group was replaced, named by its save mask (kSaveGraphSettings ...).
  virtual void SettingsChanged(unsigned /*mask*/) {}
  // Records were read from the controller, or changed here to be written to it (RecordMask).
  virtual void RecordsChanged(unsigned /*records*/) {}
  // What the status line says about the history and the recording may have changed.
  virtual void StatusChanged() {}
  // The alarm journal gained its newest count events (raised or cleared alarm and signal bits),
  // or acknowledgements changed (count 0).
  virtual void AlarmEventsAdded(std::size_t /*count*/) {}
  // Monitoring, recording, the command log or the extended columns were switched.
  virtual void RunningChanged() {}
};

// The document's listeners, told in the order they started listening. The frame decides that
// order where it matters: the tick refreshes the status panes, then the panel, then the table,
// then the graph view, because the frame, the panel, the table and the graph listen in that order.
class DocumentChanges {
public:
  void Listen(DocumentListener& listener);
  // Safe while an event is being told: the listener hears nothing more.
  void Forget(DocumentListener& listener);

  void CurrentDataRead(bool ok) {
    Tell([ok](DocumentListener& l) { l.CurrentDataRead(ok); });
  }
  void PointAppended() {
    Tell([](DocumentListener& l) { l.PointAppended(); });
  }
  void HistoryReset() {
    Tell([](DocumentListener& l) { l.HistoryReset(); });
  }
  void SettingsChanged(unsigned mask) {
    Tell([mask](DocumentListener& l) { l.SettingsChanged(mask); });
  }
  void RecordsChanged(unsigned records) {
    Tell([records](DocumentListener& l) { l.RecordsChanged(records); });
  }
  void StatusChanged() {
    Tell([](DocumentListener& l) { l.StatusChanged(); });
  }
  void AlarmEventsAdded(std::size_t count) {
    Tell([count](DocumentListener& l) { l.AlarmEventsAdded(count); });
  }
  void RunningChanged() {
    Tell([](DocumentListener& l) { l.RunningChanged(); });
  }

private:
  template <class Event>
  void Tell(const Event& event) {
    ++telling_;
    // By index: a listener may start or stop listening while it hears.
    for (std::size_t i = 0; i < listeners_.size(); ++i)
      if (listeners_[i] != nullptr) event(*listeners_[i]);
    if (--telling_ == 0) Compact();
  }
  void Compact();

  std::vector<DocumentListener*> listeners_;
  int telling_ = 0;
};

}  // namespace kolvat
