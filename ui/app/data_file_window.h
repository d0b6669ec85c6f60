#pragma once

#include <QMainWindow>

#include <memory>
#include <string>

#include "core/doc/alarm_journal.h"
#include "core/doc/display_settings.h"
#include "core/doc/graph_settings.h"
#include "ui/views/frame_services.h"

class QComboBox;
class QLabel;

namespace kolvat {

class AlarmJournalWindow;
class CGView;
class CMListView;
class FileFolders;
class HistorySource;
class UserInterface;

// A window of its own over a recorded data file: the same graph view and data table as the main
// window's, over the file's points, with the graph commands that make sense for a history that
// does not grow. It only reads the file.
class DataFileWindow : public QMainWindow, public FrameServices {
  Q_OBJECT
public:
  // live, liveNames: the main graph view's state the viewer starts from (graphs, pens, limits)
  // and the names of the parameters in use.
  DataFileWindow(std::unique_ptr<HistorySource> source, const GraphViewState& live, const ParamNameSettings& liveNames,
                 const std::string& title, const std::string& remarks, UserInterface& prompts,
                 QWidget* parent = nullptr, AlarmJournal alarms = {});
  ~DataFileWindow() override;

  UserInterface& Prompts() override { return prompts_; }
  void ShowReadout(std::string_view x, std::string_view y) override;

  CGView& Graph() const { return *graph_; }
  CMListView& Table() const { return *table_; }
  const HistorySource& Source() const { return *source_; }
  const GraphViewState& State() const { return state_; }
  QAction* Action(int commandId) const;
  // The events rebuilt from the file's alarm columns, in a journal window of the viewer's own.
  const AlarmJournal& Alarms() const { return alarms_; }
  AlarmJournalWindow& ShowAlarmJournal();
  // Where the picture dialog opens, shared with the main window's (null: its own start folder).
  void SetFileFolders(FileFolders* folders) { folders_ = folders; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void AddGraphCommands();
  void RebuildGraphSelector();

  std::unique_ptr<HistorySource> source_;
  AlarmJournal alarms_;
  AlarmJournalWindow* alarmJournal_ = nullptr;
  GraphViewState state_;
  ParamNameSettings names_;  // what the graph selector lists
  UserInterface& prompts_;
  CGView* graph_ = nullptr;
  CMListView* table_ = nullptr;
  QComboBox* graphSelector_ = nullptr;
  QLabel* readoutX_ = nullptr;
  QLabel* readoutY_ = nullptr;
  bool placed_ = false;  // centred on the main window when first shown
  FileFolders* folders_ = nullptr;
};

}  // namespace kolvat
