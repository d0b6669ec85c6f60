#pragma once

#include <QFont>
#include <QPixmap>
#include <QScrollArea>

#include <array>
#include <functional>

#include "core/doc/doc_changes.h"
#include "core/doc/panel_state.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kolvat {

class CKolvatDoc;
struct CurData;
struct EepParams;

// The control panel in the window's right column: the PWM outputs, eight chosen values, the
// alarm and signal lamps, the logic inputs and outputs, the run state, the regime and its time,
// the link indicator, and the operator's commands to the controller. Every control carries its
// numeric id as its object name. It listens to the document and shows what changed.
class CDialFormView : public QScrollArea, public DocumentListener {
  Q_OBJECT
public:
  explicit CDialFormView(CKolvatDoc& doc, QWidget* parent = nullptr);
  ~CDialFormView() override;

  void ShowNicknames(const EepParams& params);
  // The tooltips that tell each nickname's and lamp's parameter by its long name.
  void ShowLongNames();
  // Shows the record; only what differs from what is shown is touched.
  void ShowCurData(const CurData& record);
  void ShowLinkState(bool ok);

  int LinkPhase = 0;
  // The picture each lamp and the link indicator show, by control id; -1 for an unknown id.
  int PictureOf(int id) const;
  // The document's changes the panel shows.
  void CurrentDataRead(bool ok) override;
  void SettingsChanged(unsigned mask) override;
  void RecordsChanged(unsigned records) override;
  // The "Файл" box follows recording switched elsewhere (a resume after an unclean end).
  void RunningChanged() override;
  // Asked before "Выход" does anything; false keeps the program running.
  void SetLeaveCheck(std::function<bool()> check) { leaveCheck_ = std::move(check); }

signals:
  // The program is left ("Выход", after the settings question).
  void leaveRequested();

private:
  // A lamp or the link indicator: a picture control that tells assistive technology its state.
  // Its tooltip is its meaning and, once a record has told it, its state.
  struct Lamp {
    QLabel* label = nullptr;
    int picture = -1;
    QString meaning;
    const char* const* states = nullptr;  // the texts of state 0 and state 1
    int on = -1;                          // -1 until a record tells the state
  };

  bool event(QEvent* event) override;
  // Draws the lamp pictures for the panel's pixel ratio, and puts them up again if it changed.
  void RenderPictures();

  void BuildControls();
  QPushButton* NickLabel(int id, const QString& accessibleName);
  QLabel* LampControl(int id, const QString& accessibleName, Lamp& lamp);
  QLineEdit* ValueField(int id, int chars, const QString& accessibleName);
  void SetPicture(Lamp& lamp, int picture);
  void SetLamp(Lamp& lamp, int picture, bool on);
  static void ShowLampTip(const Lamp& lamp);
  // A nickname label's text, with its name for assistive technology and its long name.
  void ShowNick(QPushButton* label, QLineEdit* valueField, const QString& nick);
  void SetText(QLineEdit* field, const PanelText& text, PanelText& shown);

  void ChooseFieldParam(int k);
  void EditPwm(int r);
  void EditAlarmSignal(int n);
  void EditLogicOutputs(int j);
  void ChooseLogInpColours();
  void SwitchRecording(bool checked);
  void RegimeChosen(int index);
  void Leave();

  CKolvatDoc& doc_;
  QFont panelFont_;
  QFont monoFont_;  // the value fields'
  std::array<QPixmap, kPanelPictureCount> pictures_;
  qreal picturesRatio_ = 0;

  std::array<QPushButton*, kPwmChannels> pwmNames_{};
  std::array<QLineEdit*, kPwmChannels> pwmValues_{};
  std::array<QCheckBox*, kPwmChannels> pwmAuto_{};
  std::array<QPushButton*, kPanelFields> fieldLabels_{};
  std::array<QLineEdit*, kPanelFields> fieldValues_{};
  std::array<QPushButton*, kAlarmInputs> rowLabels_{};
  std::array<Lamp, kAlarmInputs> alarmLamps_{};
  std::array<Lamp, kAlarmInputs> signalLamps_{};
  std::array<QPushButton*, kLogOutputs> logOutLabels_{};
  std::array<Lamp, kLogOutputs> logOutLamps_{};
  std::array<QPushButton*, kLogInputs> logInpLabels_{};
  std::array<Lamp, kLogInputs> logInpLamps_{};
  Lamp startLamp_, stopLamp_, linkLamp_;
  QCheckBox* recording_ = nullptr;
  QComboBox* regime_ = nullptr;
  QLineEdit* time_ = nullptr;

  PanelState state_;
  std::array<PanelText, kPanelFields> shownValues_;
  std::array<PanelText, kPwmChannels> shownPwm_;
  PanelText shownTime_;
  int shownRegime_ = -2;
  std::function<bool()> leaveCheck_;
};

}  // namespace kolvat
