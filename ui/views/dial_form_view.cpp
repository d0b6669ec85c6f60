/*
 * Builds and runs the control panel. It is a scroll area whose form holds PWM rows, chosen value
 * fields, alarm and signal lamp rows, logic output and input rows, run controls, and the
 * recording, regime, time and exit controls. The document's notifications lead to ShowNicknames,
 * ShowLongNames and ShowCurData. ShowCurData turns a record into state_ with ComputePanelState and
 * sends it to the controls through SetText and SetLamp, which skip any value equal to the copy
 * last shown. Clicks on the nickname labels open edit dialogs, and an accepted result goes to the
 * document's commands.
 */
#include "ui/views/dial_form_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionComplex>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/doc/catalogue.h"
#include "core/doc/kolvat_doc.h"
#include "core/doc/panel_commands.h"
#include "core/doc/param_dialogs.h"
#include "core/doc/settings_store.h"
#include "core/link/records.h"
#include "ui/dialogs/field_param_dialog.h"
#include "ui/dialogs/log_inp_colours_dialog.h"
#include "ui/platform/qt_convert.h"
#include "ui/regimes/alarm_signal_dialog.h"
#include "ui/regimes/log_out_dialog.h"
#include "ui/regimes/pwm_pid_dialog.h"
#include "ui/res/panel_pictures.h"

namespace kolvat {

namespace {

// Control ids, in row order.
constexpr int kPwmNameIds[kPwmChannels] = {1179, 1180, 1181, 1182, 1183, 1184};
constexpr int kPwmValueIds[kPwmChannels] = {1173, 1202, 1204, 1206, 1208, 1210};
constexpr int kPwmAutoIds[kPwmChannels] = {1174, 1203, 1205, 1207, 1209, 1211};
constexpr int kFieldLabelIds[kPanelFields] = {1176, 1228, 1229, 1230, 1231, 1232, 1233, 1236};
constexpr int kFieldValueIds[kPanelFields] = {1013, 1014, 1016, 1020, 1021, 1022, 1023, 1024};
// Index n of this table, kAlarmLampIds and kSignalLampIds belongs to the same alarm row.
constexpr int kRowLabelIds[kAlarmInputs] = {1139, 1143, 1146, 1149, 1152, 1155, 1158, 1161,
                                            1164, 1167, 1170, 1187, 1190, 1193, 1196, 1199};
constexpr int kAlarmLampIds[kAlarmInputs] = {1140, 1142, 1145, 1148, 1151, 1154, 1157, 1160,
                                             1163, 1166, 1169, 1186, 1189, 1192, 1195, 1198};
constexpr int kSignalLampIds[kAlarmInputs] = {1141, 1144, 1147, 1150, 1153, 1156, 1159, 1162,
                                              1165, 1168, 1171, 1188, 1191, 1194, 1197, 1200};
constexpr int kLogOutLabelIds[kLogOutputs] = {1221, 1223, 1225, 1227};
constexpr int kLogOutLampIds[kLogOutputs] = {1220, 1222, 1224, 1226};
constexpr int kLogInpLabelIds[kLogInputs] = {1213, 1215, 1217, 1219};
constexpr int kLogInpLampIds[kLogInputs] = {1212, 1214, 1216, 1218};
constexpr int kResetAlarmsId = 1201;
constexpr int kResetSignalsId = 1175;
constexpr int kStartLampId = 1234;
constexpr int kLinkId = 1238;
constexpr int kStopLampId = 1235;
constexpr int kStartId = 1137;
constexpr int kStopId = 1185;
constexpr int kRecordingId = 1248;
constexpr int kRegimeId = 1317;
constexpr int kTimeId = 1177;
constexpr int kExitId = 1237;

// A lamp's state texts, state 0 then state 1.
constexpr const char* kPresence[] = {"нет", "есть"};
// kLevels serves the logic input and output lamps and kRunStates serves the start and stop lamps;
// a lamp's on value (0 or 1) picks the text.
constexpr const char* kLevels[] = {"уровень 0", "уровень 1"};
constexpr const char* kRunStates[] = {"блок остановлен", "блок работает"};

// Each control's object name is its id written as a decimal number.
QString Id(int id) { return QString::number(id); }

// The catalogue parameter whose nickname lives in a slot; -1 for none.
int ParamOfNickSlot(int slot) {
  // Every catalogue parameter is scanned and the first one mapped to the slot wins.
  for (int p = 0; p < kParamCount; ++p)
    if (NickSlotOfParam(p) == slot) return p;
  return -1;
}

QLabel* Head(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

QGridLayout* Grid(QWidget* owner) {
  auto* grid = new QGridLayout(owner);
  grid->setContentsMargins(1, 1, 1, 1);
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(1);
  return grid;
}

// A nickname that takes clicks: a flat field in a 1-pixel frame of the mid colour (the focus
// colour while it has the focus) on the base colour, so the keyboard reaches it as a button.
// Painted here rather than by a style sheet, which would restyle every control of the panel.
class PanelLabel : public QPushButton {
public:
  using QPushButton::QPushButton;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QPalette& colours = palette();
    p.fillRect(rect(), colours.base());
    p.setPen(colours.color(hasFocus() ? QPalette::Highlight : QPalette::Mid));
    // A 1-pixel pen draws one pixel beyond a rectangle's right and bottom edges, so the frame is
    // pulled in by one to stay inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // The text keeps 3 pixels clear on each side and 1 pixel above and below, inside the frame.
    p.drawText(rect().adjusted(3, 1, -3, -1), Qt::AlignCenter, text());
  }
};

// The compact form the panel's 200-pixel column was laid out for: group boxes without the style's
// extra inset on the left and above and its room beside the title, fields and tool buttons without
// its padding above and below.
// A style for the panel's controls alone: a style sheet would restyle every one of them at start.
class CompactStyle : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override {
    const QRect r = QProxyStyle::subControlRect(control, option, sub, widget);
    // Only a group box's contents area changes: it is moved 2 pixels left and 1 pixel up, so it
    // grows into the style's inset.
    return control == CC_GroupBox && sub == SC_GroupBoxContents ? r.adjusted(-2, -1, 0, 0) : r;
  }
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                         const QWidget* widget) const override {
    const QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    // For example, a line edit that the base style makes 22 pixels high becomes 18 here.
    if (type == CT_LineEdit) return size - QSize(0, 4);
    if (type == CT_ToolButton) return size - QSize(0, 2);
    if (type == CT_GroupBox) return size - QSize(24, 0);  // the room beside the title
    return size;
  }
};

QGroupBox* Group(const char* title, QWidget* parent) {
  auto* box = new QGroupBox(QString::fromUtf8(title), parent);
  box->setFlat(false);
  return box;
}

}  // namespace

// RenderPictures must come before BuildControls, because LampControl's SetPicture reads pictures_.
// Listening starts only after every control exists, since the notification handlers use them.
CDialFormView::CDialFormView(CKolvatDoc& doc, QWidget* parent) : QScrollArea(parent), doc_(doc) {
  setObjectName(QStringLiteral("137"));
  setAccessibleName(QStringLiteral("Панель управления"));
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  RenderPictures();
  BuildControls();
  LinkPhase = 0;
  ShowNicknames(doc_.Params);
  doc_.Changes.Listen(*this);
}

// Ends the notifications that the constructor started with Listen.
CDialFormView::~CDialFormView() { doc_.Changes.Forget(*this); }

// After a failed read, only the link lamp changes; the values and lamps keep their last record.
void CDialFormView::CurrentDataRead(bool ok) {
  ShowLinkState(ok);
  if (ok) ShowCurData(doc_.Current);
}

// New long names change only the tooltips. A change of the view parameters can change which
// parameters the fields show, so both the nicknames and the values are shown again.
void CDialFormView::SettingsChanged(unsigned mask) {
  if (mask & kSaveParamNames) ShowLongNames();
  if (mask & kSaveViewParams) {
    ShowNicknames(doc_.Params);
    ShowCurData(doc_.Current);
  }
}

// A working-regime or parameters record can change the nicknames and the automatic boxes; the
// values are shown again after every record.
void CDialFormView::RecordsChanged(unsigned records) {
  if (records & (kWorkRegimRecord | kParamsRecord)) ShowNicknames(doc_.Params);
  ShowCurData(doc_.Current);
}

// The "purpose" property keeps the place name for ShowNick, and "panelLabel" keeps BuildControls
// from giving the label a minimum width. The size is two wide letters plus 4 pixels, by the font's
// height plus 2.
QPushButton* CDialFormView::NickLabel(int id, const QString& accessibleName) {
  // A bordered label that takes clicks: a flat button, so the keyboard reaches it too.
  auto* label = new PanelLabel(QStringLiteral("--"));
  label->setObjectName(Id(id));
  label->setAccessibleName(accessibleName);
  label->setProperty("purpose", accessibleName);
  label->setProperty("panelLabel", true);
  label->setFont(panelFont_);
  const QFontMetrics metrics(panelFont_);
  label->setFixedSize(metrics.horizontalAdvance(QStringLiteral("ЖЖ")) + 4, metrics.height() + 2);
  label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return label;
}

// The lamp keeps its label so that SetPicture and ShowLampTip can reach it later. The link lamp
// starts at its first phase picture and every other lamp starts grey.
QLabel* CDialFormView::LampControl(int id, const QString& accessibleName, Lamp& lamp) {
  auto* label = new QLabel;
  label->setObjectName(Id(id));
  label->setAccessibleName(accessibleName);
  label->setAlignment(Qt::AlignCenter);
  label->setFixedSize(14, 14);
  lamp.label = label;
  SetPicture(lamp, id == kLinkId ? kLinkPhase0 : kLampGrey);
  return label;
}

// The width holds `chars` zeros of the fixed-pitch font plus 8 pixels. Click focus alone keeps the
// read-only field out of the Tab order.
QLineEdit* CDialFormView::ValueField(int id, int chars, const QString& accessibleName) {
  auto* field = new QLineEdit;
  field->setObjectName(Id(id));
  field->setAccessibleName(accessibleName);
  field->setProperty("purpose", accessibleName);
  field->setReadOnly(true);
  field->setFocusPolicy(Qt::ClickFocus);
  field->setFont(monoFont_);
  field->setFixedWidth(QFontMetrics(monoFont_).horizontalAdvance(QString(chars, QLatin1Char('0'))) + 8);
  return field;
}

void CDialFormView::BuildControls() {
  auto* form = new QWidget;
  // The panel lives in a 200-pixel column: the small font of a form, as its layout was made for.
  panelFont_ = font();
  // The size is capped at 8 points and never raised. For example, 9 points becomes 8, while 7.5
  // points stays 7.5.
  panelFont_.setPointSizeF(std::min(panelFont_.pointSizeF(), 8.0));
  form->setFont(panelFont_);
  // Right-aligned numbers padded with blanks line up only in a fixed-pitch font, found once for
  // all the value fields.
  monoFont_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  monoFont_.setPointSizeF(std::min(font().pointSizeF(), 8.0));

  // ШИМ: name, value, automatic.
  QGroupBox* pwm = Group("ШИМ", form);
  QGridLayout* pwmGrid = Grid(pwm);
  pwmGrid->addWidget(Head("Имя", pwm), 0, 0);
  pwmGrid->addWidget(Head("Зн", pwm), 0, 1);
  pwmGrid->addWidget(Head("Авт", pwm), 0, 2);
  // A row's PWM nickname, value field and automatic box share its row index r in the arrays and in
  // the grid.
  for (int r = 0; r < kPwmChannels; ++r) {
    const auto i = static_cast<std::size_t>(r);
    pwmNames_[i] = NickLabel(kPwmNameIds[i], QStringLiteral("ШИМ %1").arg(r));
    pwmValues_[i] = ValueField(kPwmValueIds[i], 3, QStringLiteral("Значение ШИМ %1").arg(r));
    pwmAuto_[i] = new QCheckBox(pwm);
    pwmAuto_[i]->setObjectName(Id(kPwmAutoIds[i]));
    pwmAuto_[i]->setAccessibleName(QStringLiteral("Автоматический режим ШИМ %1").arg(r));
    pwmGrid->addWidget(pwmNames_[i], r + 1, 0);
    pwmGrid->addWidget(pwmValues_[i], r + 1, 1);
    pwmGrid->addWidget(pwmAuto_[i], r + 1, 2, Qt::AlignCenter);
    connect(pwmNames_[i], &QPushButton::clicked, this, [this, r] { EditPwm(r); });
    // Toggled, not clicked: the keyboard and an accessibility action toggle without a click. The
    // panel's own updates block the signal.
    connect(pwmAuto_[i], &QCheckBox::toggled, this, [this, r](bool checked) { SetPwmMode(doc_, r, checked); });
  }

  // The eight chosen values.
  auto* fields = new QWidget(form);
  QGridLayout* fieldGrid = Grid(fields);
  for (int k = 0; k < kPanelFields; ++k) {
    const auto i = static_cast<std::size_t>(k);
    fieldLabels_[i] = NickLabel(kFieldLabelIds[i], QStringLiteral("Поле %1").arg(k + 1));
    fieldValues_[i] = ValueField(kFieldValueIds[i], 8, QStringLiteral("Значение поля %1").arg(k + 1));
    fieldGrid->addWidget(fieldLabels_[i], k, 0);
    fieldGrid->addWidget(fieldValues_[i], k, 1);
    connect(fieldLabels_[i], &QPushButton::clicked, this, [this, k] { ChooseFieldParam(k); });
  }

  // Logic outputs and inputs side by side.
  auto logGroup = [this](const char* title, const int* labelIds, const int* lampIds,
                         std::array<QPushButton*, 4>& labels, std::array<Lamp, 4>& lamps, const QString& what,
                         QWidget* parent) {
    QGroupBox* box = Group(title, parent);
    QGridLayout* grid = Grid(box);
    for (int j = 0; j < 4; ++j) {
      const auto i = static_cast<std::size_t>(j);
      labels[i] = NickLabel(labelIds[i], QStringLiteral("%1 %2").arg(what).arg(j + 1));
      grid->addWidget(labels[i], j, 0);
      grid->addWidget(LampControl(lampIds[i], QStringLiteral("Лампа: %1 %2").arg(what).arg(j + 1), lamps[i]), j, 1);
      lamps[i].states = kLevels;
    }
    return box;
  };
  QGroupBox* logOut = logGroup("ЛогВых", kLogOutLabelIds, kLogOutLampIds, logOutLabels_, logOutLamps_,
                               QStringLiteral("Логический выход"), form);
  QGroupBox* logInp = logGroup("ЛогВход", kLogInpLabelIds, kLogInpLampIds, logInpLabels_, logInpLamps_,
                               QStringLiteral("Логический вход"), form);
  // An output label opens the logic-output dialog at its own row. Every input label opens the same
  // colour dialog, whatever its row.
  for (int j = 0; j < kLogOutputs; ++j)
    connect(logOutLabels_[static_cast<std::size_t>(j)], &QPushButton::clicked, this,
            [this, j] { EditLogicOutputs(j); });
  for (int j = 0; j < kLogInputs; ++j)
    connect(logInpLabels_[static_cast<std::size_t>(j)], &QPushButton::clicked, this, [this] { ChooseLogInpColours(); });

  // Alarms and signals of the sixteen monitored quantities.
  QGroupBox* states = Group("Авар. Сигн.", form);
  QGridLayout* stateGrid = Grid(states);
  stateGrid->addWidget(Head("Пар", states), 0, 0);
  stateGrid->addWidget(Head("Ав", states), 0, 1);
  stateGrid->addWidget(Head("Сиг", states), 0, 2);
  for (int n = 0; n < kAlarmInputs; ++n) {
    const auto i = static_cast<std::size_t>(n);
    rowLabels_[i] = NickLabel(kRowLabelIds[i], QStringLiteral("Параметр %1").arg(n));
    stateGrid->addWidget(rowLabels_[i], n + 1, 0);
    stateGrid->addWidget(LampControl(kAlarmLampIds[i], QStringLiteral("Авария параметра %1").arg(n), alarmLamps_[i]),
                         n + 1, 1);
    stateGrid->addWidget(LampControl(kSignalLampIds[i], QStringLiteral("Сигнал параметра %1").arg(n), signalLamps_[i]),
                         n + 1, 2);
    alarmLamps_[i].states = kPresence;
    signalLamps_[i].states = kPresence;
    connect(rowLabels_[i], &QPushButton::clicked, this, [this, n] { EditAlarmSignal(n); });
  }
  // Tool buttons: they fit the narrow lamp columns they stand under.
  const auto resetButton = [this, states](int id, const char* accessibleName) {
    auto* b = new QToolButton(states);
    b->setText(QStringLiteral("Сбр"));
    b->setObjectName(Id(id));
    b->setAccessibleName(QString::fromUtf8(accessibleName));
    b->setFocusPolicy(Qt::StrongFocus);
    b->setFont(panelFont_);
    b->setFixedWidth(QFontMetrics(panelFont_).horizontalAdvance(b->text()) + 8);
    return b;
  };
  QToolButton* resetAlarms = resetButton(kResetAlarmsId, "Сброс аварий");
  QToolButton* resetSignals = resetButton(kResetSignalsId, "Сброс сигналов");

  // These sit in the row below the last alarm row, under the alarm and signal lamp columns.
  stateGrid->addWidget(resetAlarms, kAlarmInputs + 1, 1);
  stateGrid->addWidget(resetSignals, kAlarmInputs + 1, 2);
  connect(resetAlarms, &QToolButton::clicked, this, [this] { ResetAlarmStates(doc_); });
  connect(resetSignals, &QToolButton::clicked, this, [this] { ResetSignalStates(doc_); });

  // Run controls: a lamp above each button, the link indicator between them.
  auto* run = new QWidget(form);
  QGridLayout* runGrid = Grid(run);
  runGrid->addWidget(LampControl(kStartLampId, QStringLiteral("Лампа пуска"), startLamp_), 0, 0);
  runGrid->addWidget(LampControl(kLinkId, QStringLiteral("Связь с блоком"), linkLamp_), 0, 1);
  runGrid->addWidget(LampControl(kStopLampId, QStringLiteral("Лампа останова"), stopLamp_), 0, 2);
  startLamp_.meaning = QStringLiteral("Пуск");
  stopLamp_.meaning = QStringLiteral("Стоп");
  linkLamp_.meaning = QStringLiteral("Связь с блоком");
  // Both run lamps read their on state as "block running" or "block stopped"; the link lamp reads
  // it as present or absent.
  for (Lamp* lamp : {&startLamp_, &stopLamp_}) lamp->states = kRunStates;
  linkLamp_.states = kPresence;
  auto* start = new QPushButton(QStringLiteral("ПУСК"), run);
  start->setObjectName(Id(kStartId));
  auto* stop = new QPushButton(QStringLiteral("СТОП"), run);
  stop->setObjectName(Id(kStopId));
  runGrid->addWidget(start, 1, 0, 1, 1);
  runGrid->addWidget(stop, 1, 2, 1, 1);
  connect(start, &QPushButton::clicked, this, [this] { SendStartStop(doc_, true); });
  connect(stop, &QPushButton::clicked, this, [this] { SendStartStop(doc_, false); });

  // Recording, regime, time and exit.
  recording_ = new QCheckBox(QStringLiteral("Файл"), form);
  recording_->setObjectName(Id(kRecordingId));
  // SwitchRecording shows the document's answer with the signal blocked, so showing it does not
  // call it again.
  connect(recording_, &QCheckBox::toggled, this, &CDialFormView::SwitchRecording);
  regime_ = new QComboBox(form);
  regime_->setObjectName(Id(kRegimeId));
  regime_->setAccessibleName(QStringLiteral("Режим"));
  for (int n = 0; n < 8; ++n) regime_->addItem(QString::number(n));
  // No item is shown until the first record sets the regime.
  regime_->setCurrentIndex(-1);
  // activated fires only on the user's choice, never on setCurrentIndex, so ShowCurData showing
  // the regime sends no change.
  connect(regime_, &QComboBox::activated, this, &CDialFormView::RegimeChosen);
  auto* regimeLabel = new QLabel(QStringLiteral("Реж"), form);
  regimeLabel->setBuddy(regime_);
  time_ = ValueField(kTimeId, 5, QStringLiteral("Время режима"));
  auto* timeLabel = new QLabel(QStringLiteral("Вр"), form);
  timeLabel->setBuddy(time_);
  auto* exit = new QPushButton(QStringLiteral("Выход"), form);
  exit->setObjectName(Id(kExitId));
  connect(exit, &QPushButton::clicked, this, &CDialFormView::Leave);

  // Two columns (PWM, values and the run controls beside the alarm and signal lamps), then the
  // logic outputs and inputs beside recording, regime, time and exit.
  auto* left = new QVBoxLayout;
  left->setSpacing(2);
  left->addWidget(pwm);
  left->addWidget(fields);
  left->addWidget(run);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  right->addWidget(states);
  right->addStretch();
  auto* columns = new QHBoxLayout;
  columns->setSpacing(2);
  columns->addLayout(left);
  columns->addLayout(right);

  auto* controls = new QGridLayout;
  controls->setContentsMargins(0, 0, 0, 0);
  controls->setHorizontalSpacing(3);
  controls->setVerticalSpacing(2);
  controls->addWidget(recording_, 0, 0, 1, 2);
  controls->addWidget(regimeLabel, 1, 0);
  controls->addWidget(regime_, 1, 1);
  controls->addWidget(timeLabel, 2, 0);
  controls->addWidget(time_, 2, 1);
  controls->addWidget(exit, 3, 0, 1, 2, Qt::AlignLeft);
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(2);
  bottom->addWidget(logOut);
  bottom->addWidget(logInp);
  bottom->addLayout(controls);

  auto* all = new QVBoxLayout;
  all->setContentsMargins(1, 1, 1, 1);
  all->setSpacing(2);
  all->addLayout(columns);
  all->addLayout(bottom);
  all->addStretch(1);
  // A wider column (the frame maximised) leaves the controls their size, top left, as on a form.
  auto* page = new QHBoxLayout(form);
  page->setContentsMargins(0, 0, 0, 0);
  page->addLayout(all);
  page->addStretch(1);
  // The proxy wraps a new copy of the application's style by name. Making the view its parent ties
  // the style's lifetime to the view, because setStyle does not take ownership. It is applied only
  // to the form's widgets that exist at this point.
  auto* compact = new CompactStyle(QApplication::style()->name());
  compact->setParent(this);
  for (QWidget* w : form->findChildren<QWidget*>()) w->setStyle(compact);
  // The style would make every push button at least 80 pixels wide; the column has 200.
  for (QPushButton* b : form->findChildren<QPushButton*>())
    if (!b->property("panelLabel").toBool())
      b->setMinimumWidth(QFontMetrics(panelFont_).horizontalAdvance(b->text()) + 8);
  setWidget(form);
}

// Qt tells a window's widgets that it moved to another screen, whose scale may differ, with
// ScreenChangeInternal; from 6.6 a change of scale alone has an event of its own.
bool CDialFormView::event(QEvent* event) {
  // A move to another screen may change the scale; RenderPictures itself returns early when the
  // ratio is unchanged.
  switch (event->type()) {
    case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
#endif
      RenderPictures();
      break;
    default: break;
  }
  return QScrollArea::event(event);
}

void CDialFormView::RenderPictures() {
  const qreal dpr = devicePixelRatioF();
  // The pictures are rendered again only when the ratio differs from the one they were made for.
  if (dpr == picturesRatio_) return;
  picturesRatio_ = dpr;
  for (int i = 0; i < kPanelPictureCount; ++i) pictures_[static_cast<std::size_t>(i)] = PanelPicture(i, dpr);
  const auto reshow = [this](Lamp& lamp) {
    // On the first call, from the constructor, no lamp has a label yet, and this check skips them
    // all. Later calls show each lamp's current picture again at the new ratio.
    if (lamp.label) lamp.label->setPixmap(pictures_[static_cast<std::size_t>(ValidPicture(lamp.picture))]);
  };
  for (auto* lamps : {&alarmLamps_, &signalLamps_}) std::for_each(lamps->begin(), lamps->end(), reshow);
  for (auto* lamps : {&logOutLamps_, &logInpLamps_}) std::for_each(lamps->begin(), lamps->end(), reshow);
  for (Lamp* lamp : {&startLamp_, &stopLamp_, &linkLamp_}) reshow(*lamp);
}

void CDialFormView::SetPicture(Lamp& lamp, int picture) {
  // The value asked for is stored as it is, while the pixmap and the accessible description use
  // its ValidPicture index. The lamp's label must already exist.
  if (lamp.picture == picture) return;
  lamp.picture = picture;
  const int p = ValidPicture(picture);
  lamp.label->setPixmap(pictures_[static_cast<std::size_t>(p)]);
  lamp.label->setAccessibleDescription(PanelPictureName(p));
}

void CDialFormView::SetLamp(Lamp& lamp, int picture, bool on) {
  SetPicture(lamp, picture);
  // The tooltip is rebuilt only when the on state changes. on is stored as 0 or 1, and a negative
  // value makes ShowLampTip show the meaning alone.
  if (lamp.on == static_cast<int>(on)) return;
  lamp.on = on ? 1 : 0;
  ShowLampTip(lamp);
}

void CDialFormView::ShowLampTip(const Lamp& lamp) {
  if (lamp.on < 0 || !lamp.states) {
    lamp.label->setToolTip(lamp.meaning);
    return;
  }
  // For example, an alarm lamp whose meaning is "Авария X" and whose on is 1 gets the tooltip
  // "Авария X: есть".
  lamp.label->setToolTip(QStringLiteral("%1: %2").arg(lamp.meaning, QString::fromUtf8(lamp.states[lamp.on])));
}

void CDialFormView::SetText(QLineEdit* field, const PanelText& text, PanelText& shown) {
  // An unchanged text leaves the field alone. The text's first `size` characters are read as
  // Latin-1.
  if (text == shown) return;
  shown = text;
  field->setText(QString::fromLatin1(text.chars.data(), static_cast<qsizetype>(text.size)));
}

int CDialFormView::PictureOf(int id) const {
  // The lamp groups are searched in turn, pairing each lamp with the id at its index. An id that
  // matches no lamp gives -1.
  const auto find = [id](const auto& lamps, const int* ids) -> const Lamp* {
    for (std::size_t i = 0; i < lamps.size(); ++i)
      if (ids[i] == id) return &lamps[i];
    return nullptr;
  };
  const Lamp* lamp = find(alarmLamps_, kAlarmLampIds);
  if (!lamp) lamp = find(signalLamps_, kSignalLampIds);
  if (!lamp) lamp = find(logOutLamps_, kLogOutLampIds);
  if (!lamp) lamp = find(logInpLamps_, kLogInpLampIds);
  if (!lamp && id == kStartLampId) lamp = &startLamp_;
  if (!lamp && id == kStopLampId) lamp = &stopLamp_;
  if (!lamp && id == kLinkId) lamp = &linkLamp_;
  return lamp ? lamp->picture : -1;
}

// A label reads as its nickname and what it opens; the value field beside it reads as the
// nickname and its value. Without a nickname both keep their place names.
void CDialFormView::ShowNick(QPushButton* label, QLineEdit* valueField, const QString& nick) {
  label->setText(nick);
  const QString purpose = label->property("purpose").toString();
  // For example, with the nickname "T1" and the purpose "ШИМ 0", the label reads as "T1, ШИМ 0"
  // and the value field reads as "T1".
  label->setAccessibleName(nick.isEmpty() ? purpose : QStringLiteral("%1, %2").arg(nick, purpose));
  if (valueField) valueField->setAccessibleName(nick.isEmpty() ? valueField->property("purpose").toString() : nick);
}

void CDialFormView::ShowNicknames(const EepParams& params) {
  const auto nick = [&params](int slot) { return ToQt(NickNameText(params, slot)); };
  for (int n = 0; n < kAlarmInputs; ++n)
    ShowNick(rowLabels_[static_cast<std::size_t>(n)], nullptr, nick(AlarmRowNickSlot(n)));
  for (int r = 0; r < kPwmChannels; ++r) {
    const auto i = static_cast<std::size_t>(r);
    ShowNick(pwmNames_[i], pwmValues_[i], nick(PwmRowNickSlot(r)));
  }
  for (int j = 0; j < kLogOutputs; ++j)
    ShowNick(logOutLabels_[static_cast<std::size_t>(j)], nullptr, nick(LogOutRowNickSlot(j)));
  for (int j = 0; j < kLogInputs; ++j)
    ShowNick(logInpLabels_[static_cast<std::size_t>(j)], nullptr, nick(LogInpRowNickSlot(j)));
  for (std::size_t k = 0; k < fieldLabels_.size(); ++k) {
    const int a = doc_.Panel.ViewParamsNum[k];
    // A field whose chosen parameter is not a panel-field parameter keeps the label it had.
    if (IsPanelFieldParam(a)) ShowNick(fieldLabels_[k], fieldValues_[k], nick(NickSlotOfParam(a)));
  }
  ShowLongNames();
  // The automatic boxes follow the working regime only when it is valid, one bit per channel. For
  // example, PwmAuto 0b101 checks channels 0 and 2. The blocker keeps SetPwmMode from being sent
  // back.
  if (doc_.WorkRegimValid)
    for (int r = 0; r < kPwmChannels; ++r) {
      QCheckBox* box = pwmAuto_[static_cast<std::size_t>(r)];
      const QSignalBlocker shownOnly(box);
      box->setChecked(((doc_.WorkRegim.PwmAuto >> r) & 1u) != 0);
    }
}

void CDialFormView::ShowLongNames() {
  const auto longName = [this](int param) {
    // A slot with no parameter, or an index out of range, gives an empty long name.
    return IsParamIndex(param) ? ToQt(doc_.Names.ParamName[static_cast<std::size_t>(param)]) : QString();
  };
  for (int n = 0; n < kAlarmInputs; ++n) {
    const auto i = static_cast<std::size_t>(n);
    const QString name = longName(ParamOfNickSlot(AlarmRowNickSlot(n)));
    rowLabels_[i]->setToolTip(name);
    // A lamp's meaning is set first, so ShowLampTip builds the tooltip from the new name.
    alarmLamps_[i].meaning = QStringLiteral("Авария %1").arg(name);
    signalLamps_[i].meaning = QStringLiteral("Сигнал %1").arg(name);
    ShowLampTip(alarmLamps_[i]);
    ShowLampTip(signalLamps_[i]);
  }
  for (int r = 0; r < kPwmChannels; ++r)
    pwmNames_[static_cast<std::size_t>(r)]->setToolTip(longName(ParamOfNickSlot(PwmRowNickSlot(r))));
  const auto logic = [&longName](std::array<QPushButton*, 4>& labels, std::array<Lamp, 4>& lamps, auto slotOf) {
    for (int j = 0; j < 4; ++j) {
      const auto i = static_cast<std::size_t>(j);
      const QString name = longName(ParamOfNickSlot(slotOf(j)));
      labels[i]->setToolTip(name);
      lamps[i].meaning = name;
      ShowLampTip(lamps[i]);
    }
  };
  logic(logOutLabels_, logOutLamps_, LogOutRowNickSlot);
  logic(logInpLabels_, logInpLamps_, LogInpRowNickSlot);
  for (std::size_t k = 0; k < fieldLabels_.size(); ++k) {
    const int a = doc_.Panel.ViewParamsNum[k];
    if (IsPanelFieldParam(a)) fieldLabels_[k]->setToolTip(longName(a));
  }
  for (const Lamp* lamp : {&startLamp_, &stopLamp_, &linkLamp_}) ShowLampTip(*lamp);
}

void CDialFormView::ShowCurData(const CurData& record) {
  // Nothing is shown until the parameters are valid, because ComputePanelState depends on them.
  if (!doc_.ParamsValid) return;
  ComputePanelState(record, doc_.Params, doc_.Panel, doc_.LogInpColours, state_);
  for (std::size_t k = 0; k < fieldValues_.size(); ++k) SetText(fieldValues_[k], state_.values[k], shownValues_[k]);
  for (std::size_t r = 0; r < pwmValues_.size(); ++r) SetText(pwmValues_[r], state_.pwm[r], shownPwm_[r]);
  // Bit n of each state word lights lamp n.
  const auto bit = [](unsigned bits, std::size_t n) { return ((bits >> n) & 1u) != 0; };
  for (std::size_t n = 0; n < alarmLamps_.size(); ++n) {
    SetLamp(signalLamps_[n], state_.signal[n], bit(record.SignalState, n));
    SetLamp(alarmLamps_[n], state_.alarm[n], bit(record.AvarState, n));
  }
  for (std::size_t j = 0; j < logInpLamps_.size(); ++j)
    SetLamp(logInpLamps_[j], state_.logInp[j], bit(record.LogInp, j));
  for (std::size_t j = 0; j < logOutLamps_.size(); ++j)
    SetLamp(logOutLamps_[j], state_.logOut[j], bit(record.LogOut, j));
  for (std::size_t r = 0; r < pwmAuto_.size(); ++r) {
    // A box already in the right state is left alone. Otherwise it is set with its signal blocked,
    // so no mode command is sent.
    if (pwmAuto_[r]->isChecked() == state_.pwmAuto[r]) continue;
    const QSignalBlocker shownOnly(pwmAuto_[r]);
    pwmAuto_[r]->setChecked(state_.pwmAuto[r]);
  }
  SetText(time_, state_.regTime, shownTime_);
  // The combo's own index is compared too: a choice the user made that the record does not confirm
  // is replaced by the record's regime.
  if (state_.regime != shownRegime_ || regime_->currentIndex() != state_.regime) {
    shownRegime_ = state_.regime;
    regime_->setCurrentIndex(state_.regime);
  }
  // Both run lamps take their on state from WrkStart, each with its own picture from state_.
  SetLamp(startLamp_, state_.startLamp, record.WrkStart != 0);
  SetLamp(stopLamp_, state_.stopLamp, record.WrkStart != 0);
}

void CDialFormView::ShowLinkState(bool ok) {
  if (!ok) {
    SetLamp(linkLamp_, kLampRed, false);
    return;
  }
  // Each successful read moves the phase forward, 0 to 3 and back to 0. For example, LinkPhase 3
  // shows kLinkPhase0 + 3 and then returns to 0. A failed read shows red with "нет".
  SetLamp(linkLamp_, kLinkPhase0 + LinkPhase % 4, true);
  LinkPhase = (LinkPhase + 1) % 4;  // kept small: the count only selects the phase
}

void CDialFormView::SwitchRecording(bool checked) {
  // The document returns the state recording is actually in.
  const bool on = doc_.SwitchRecording(checked);
  const QSignalBlocker shownOnly(recording_);  // a refused start shows unchecked again
  recording_->setChecked(on);
}

void CDialFormView::RegimeChosen(int index) { ChangeRegime(doc_, index); }

// Shown only: the box acts on its own toggles, and this one is the document's.
void CDialFormView::RunningChanged() {
  const QSignalBlocker shownOnly(recording_);
  recording_->setChecked(doc_.RecordingOn != 0);
}

void CDialFormView::Leave() {
  // A leave check that is set can veto leaving; without one, leaving always goes ahead.
  if (leaveCheck_ && !leaveCheck_()) return;
  LeaveProgram(doc_);
  emit leaveRequested();
}

void CDialFormView::ChooseFieldParam(int k) {
  const auto i = static_cast<std::size_t>(k);
  // The dialog starts from the field's current parameter, and only OK changes the panel field.
  FieldParamDialog dialog(k, doc_.Panel.ViewParamsNum[i], doc_.Params, this);
  if (dialog.exec() != QDialog::Accepted) return;
  SetPanelField(doc_, k, dialog.ChosenParam());
}

// A quick edit takes its working regime on OK; the document shows it and writes it to the controller.
void CDialFormView::EditPwm(int r) {
  PwmPidDialog dialog(r, doc_, this);
  if (dialog.exec() == QDialog::Accepted) ApplyQuickEdit(doc_, QuickEdit::PwmPid, r, dialog.Result());
}

void CDialFormView::EditAlarmSignal(int n) {
  // The row index n tells the quick edit which alarm row the dialog's result belongs to.
  AlarmSignalDialog dialog(n, doc_, this);
  if (dialog.exec() == QDialog::Accepted) ApplyQuickEdit(doc_, QuickEdit::AlarmSignal, n, dialog.Result());
}

void CDialFormView::EditLogicOutputs(int j) {
  // The dialog edits every logic output. Row j, the one that was clicked, goes to the quick edit
  // with the result.
  LogOutDialog dialog(doc_, this);
  if (dialog.exec() == QDialog::Accepted) ApplyQuickEdit(doc_, QuickEdit::LogicOutputs, j, dialog.Result());
}

// The lamps take the new pictures at the next acquisition.
void CDialFormView::ChooseLogInpColours() {
  LogInpColoursDialog dialog(doc_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The chosen pictures are stored as the document's logic-input colour settings.
  ApplyLogInpColours(doc_, LogInpColourSettings{dialog.Pictures()});
}

}  // namespace kolvat
