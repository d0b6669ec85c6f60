/*
 * Builds the regime sheet, a modal dialog with one tab per regime. Each tab is a RegimePageWidget,
 * whose own GuardedTabs hold the sub-pages (SubPageWidget) of alarms, signals, PWM, PID,
 * transitions and logic outputs. Both levels of pages are built on first showing, while each
 * RegimePage model exists from the start. Values move between a sub-page's controls and its model
 * through ReadControls and ShowControls. Switching sub-page or regime, OK and Apply each go
 * through the model's LeavePage or Leave, and the model's answer can keep the user where they are.
 * Apply is enabled while any model reports Modified.
 */
#include "ui/regimes/regime_sheet_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/doc/kolvat_doc.h"
#include "core/regimes/level_conversions.h"
#include "ui/dialogs/control_states.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/regimes/guarded_tabs.h"
#include "ui/regimes/up_down_control.h"

namespace kolvat {

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

QLineEdit* Edit(int id, QWidget* parent) {
  QLineEdit* e = LimitedEdit(id, kEditTextLimit, parent);
  // Wide enough for "%8.4g" and a sign, not the whole page.
  e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-0.0000e-00")) + 16);
  return e;
}

QComboBox* ParamCombo(int id, QWidget* parent) {
  QComboBox* c = EntryCombo(id, parent);
  c->setMaxVisibleItems(12);
  return c;
}

QLabel* Static(int id, QWidget* parent) {
  auto* l = WithId(new QLabel(parent), id);
  l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("WWW")));
  return l;
}

// The Alarms and Signals pages are both built here, with the same rows and ids.
void BuildAlarms(QWidget* page, QGridLayout* grid) {
  const char* const headers[] = {"ВхПарам", "ИмяПарам", "Разрешение", "Инверсия", "РазрФикс", "РазрЗвука", "Уровень"};
  for (int c = 0; c < 7; ++c) grid->addWidget(new QLabel(Utf8(headers[c]), page), 0, c, Qt::AlignCenter);
  for (int i = 0; i < kAvSgRows; ++i) {
    const AvSgRowIds& row = kAvSgRowIds[static_cast<std::size_t>(i)];
    grid->addWidget(new QLabel(Utf8(row.label), page), i + 1, 0);
    grid->addWidget(Static(row.nick, page), i + 1, 1, Qt::AlignCenter);
    const int boxes[] = {row.enable, row.inverse, row.fix, row.sound};
    for (int c = 0; c < 4; ++c) {
      auto* box = WithId(new QCheckBox(page), boxes[c]);
      box->setAccessibleName(Utf8(headers[c + 2]) + QLatin1Char(' ') + Utf8(row.label));
      grid->addWidget(box, i + 1, c + 2, Qt::AlignCenter);
    }
    // A row whose level id is 0 gets no level edit.
    if (row.level != 0) {
      QLineEdit* level = Edit(row.level, page);
      level->setAccessibleName(Utf8("Уровень ") + Utf8(row.label));
      grid->addWidget(level, i + 1, 6);
    }
  }
  // Rows without a level keep the height of those with one.
  const int rowHeight = QLineEdit().sizeHint().height();
  for (int r = 1; r <= kAvSgRows; ++r) grid->setRowMinimumHeight(r, rowHeight);
  grid->setVerticalSpacing(2);
  // The empty column 7 takes the spare width, so the columns stay packed to the left.
  grid->setColumnStretch(7, 1);
}

QGroupBox* PwmChannelGroup(int k, QWidget* parent) {
  const PwmChannelIds& ids = kPwmChannelIds[static_cast<std::size_t>(k)];
  auto* group = WithId(new QGroupBox(parent), ids.group);
  auto* form = new QFormLayout(group);
  form->addRow(WithId(new QCheckBox(QStringLiteral("Авто/Ручн"), group), ids.automatic));
  form->addRow(WithId(new QCheckBox(QStringLiteral("Инверсия"), group), ids.inverse));
  form->addRow(QStringLiteral("Ручн.Уст"), Edit(ids.manual, group));
  form->addRow(QStringLiteral("Уст.0"), Edit(ids.set0, group));
  form->addRow(QStringLiteral("Уст.100"), Edit(ids.set100, group));
  return group;
}

void BuildPwm(QWidget* page, QGridLayout* grid) {
  // ШИМ1 holds channels 0 and 1, ШИМ2 channels 2 to 4; channel 5's group holds ШИМ3's period.
  const struct {
    const char* title;
    int first, count, period;
  } outer[] = {{"ШИМ1", 0, 2, 0}, {"ШИМ2", 2, 3, 1}};
  for (int g = 0; g < 2; ++g) {
    auto* box = new QGroupBox(Utf8(outer[g].title), page);
    auto* row = new QHBoxLayout(box);
    for (int k = outer[g].first; k < outer[g].first + outer[g].count; ++k) row->addWidget(PwmChannelGroup(k, box));
    auto* period = new QFormLayout;
    period->addRow(QStringLiteral("Период"), Edit(kPwmPeriodIds[static_cast<std::size_t>(outer[g].period)], box));
    row->addLayout(period);
    grid->addWidget(box, g, 0, 1, 2);
  }
  QGroupBox* last = PwmChannelGroup(5, page);
  // The cast holds because PwmChannelGroup always gives its group a QFormLayout.
  static_cast<QFormLayout*>(last->layout())->addRow(QStringLiteral("Период"), Edit(kPwmPeriodIds[2], last));
  grid->addWidget(last, 2, 0);
  grid->setColumnStretch(1, 1);
}

void BuildPid(QWidget* page, QGridLayout* grid) {
  // The six groups form three rows of two: r = 5 lands in row 2, column 1.
  for (int r = 0; r < 6; ++r) {
    const PidRegulatorIds& ids = kPidRegulatorIds[static_cast<std::size_t>(r)];
    auto* group = new QGroupBox(Utf8(PidGroupTitle(r)), page);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("ШИМ"), Static(ids.nick, group));
    form->addRow(QStringLiteral("Входн.Парам."), ParamCombo(ids.input, group));
    form->addRow(QStringLiteral("Значение"), Edit(ids.setValue, group));
    form->addRow(QStringLiteral("Кпроп"), Edit(ids.kp, group));
    form->addRow(QStringLiteral("Кинт"), Edit(ids.ki, group));
    form->addRow(QStringLiteral("Кдиф"), Edit(ids.kd, group));
    grid->addWidget(group, r / 2, r % 2);
  }
}

void BuildTransitions(QWidget* page, QGridLayout* grid) {
  const char* const titles[] = {"Следующий режим 1", "Следующий режим 2"};
  for (std::size_t c = 0; c < 2; ++c) {
    const ConditionIds& ids = kConditionIds[c];
    auto* group = new QGroupBox(Utf8(titles[c]), page);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Номер следующего режима"), Edit(ids.nextRegime, group));
    form->addRow(QStringLiteral("Параметр"), ParamCombo(ids.parameter, group));
    form->addRow(QStringLiteral("Условие перехода"), Edit(ids.comparison, group));
    form->addRow(QStringLiteral("Значение"), Edit(ids.threshold, group));
    grid->addWidget(group, 0, static_cast<int>(c));
  }
}

void BuildLogicOutputs(SubPageWidget* page, QGridLayout* grid) {
  for (int i = 0; i < 4; ++i) {
    const LogOutIds& ids = kLogOutIds[static_cast<std::size_t>(i)];
    auto* group = new QGroupBox(QStringLiteral("Лог выход %1").arg(i), page);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Название выхода"), Static(ids.nick, group));
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(Static(ids.level, group));
    auto* upDown = WithId(new UpDownControl(group), ids.upDown);
    upDown->SetAccessibleNames(QStringLiteral("Уровень выхода %1").arg(i));
    // The page only passes the step on as OutputStepped(i); RegimePageWidget toggles the model and
    // redraws the page.
    QObject::connect(upDown, &UpDownControl::Stepped, page, [page, i] { emit page->OutputStepped(i); });
    levelRow->addWidget(upDown);
    levelRow->addStretch(1);
    form->addRow(QStringLiteral("Уровень Выхода"), levelRow);
    form->addRow(QStringLiteral("Название уровня"), Static(ids.levelName, group));
    grid->addWidget(group, i / 2, i % 2);
  }
}

}  // namespace

SubPageWidget::SubPageWidget(SubPageKind kind, QWidget* parent) : QWidget(parent) {
  setObjectName(QString::number(InfoOf(kind).dialogId));
  auto* grid = new QGridLayout;
  switch (kind) {
    case SubPageKind::Alarms:
    // Alarms and Signals share one builder.
    case SubPageKind::Signals: BuildAlarms(this, grid); break;
    case SubPageKind::Pwm: BuildPwm(this, grid); break;
    case SubPageKind::Pid: BuildPid(this, grid); break;
    case SubPageKind::Transitions: BuildTransitions(this, grid); break;
    case SubPageKind::LogicOutputs: BuildLogicOutputs(this, grid); break;
  }
  auto* apply = WithId(new QPushButton(QStringLiteral("Применить"), this), InfoOf(kind).applyId);
  // Keeps Apply from becoming the dialog's default button, so Enter in an edit does not apply the
  // page.
  apply->setAutoDefault(false);
  connect(apply, &QPushButton::clicked, this, &SubPageWidget::ApplyClicked);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(apply);
  auto* content = new QWidget;
  auto* controls = new QVBoxLayout(content);
  controls->setContentsMargins(0, 0, 0, 0);
  controls->addLayout(grid);
  controls->addStretch(1);
  auto* column = new QVBoxLayout(this);
  QScrollArea* scroller = PageScroller(content, this);
  scroller->setAccessibleName(Utf8(InfoOf(kind).tabCaption));  // the page it scrolls
  column->addWidget(scroller, 1);
  column->addLayout(buttons);
}

RegimePageWidget::RegimePageWidget(RegimePage& model, QWidget* parent)
    : QWidget(parent), model_(model), tabs_(new GuardedTabs(this)) {
  setObjectName(QStringLiteral("136"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->addWidget(tabs_);
  // Tab k shows kSubPageOrder[k], and the same k indexes the model's pages.
  for (int k = 0; k < kSubPageCount; ++k)
    tabs_->AddTab(Utf8(InfoOf(kSubPageOrder[static_cast<std::size_t>(k)]).tabCaption),
                  [this, k] { return MakeSubPage(k); });
  // A sub-page that was never built has nothing to read, so leaving it is always allowed.
  tabs_->mayLeave = [this](int from, int) {
    QWidget* page = tabs_->Page(from);
    return page == nullptr || model_.LeavePage(from, ReadControls(page));
  };
  // Runs on every showing, including Start, so the page shows the model's values each time it
  // becomes current.
  tabs_->activated = [this](int k) { ShowControls(tabs_->Page(k), model_.ActivatePage(k)); };
  model_.refused = [this](int k, int id) { FocusEdit(tabs_->Page(k), id); };
  tabs_->Start();
}

QWidget* RegimePageWidget::MakeSubPage(int k) {
  auto* page = new SubPageWidget(kSubPageOrder[static_cast<std::size_t>(k)]);
  // Apply hands the controls to the model; a step redraws the page with the controls ToggleOutput
  // returns.
  connect(page, &SubPageWidget::ApplyClicked, this, [this, page, k] { model_.ApplyPage(k, ReadControls(page)); });
  connect(page, &SubPageWidget::OutputStepped, this,
          [this, page, k](int output) { ShowControls(page, model_.Page(k).ToggleOutput(output)); });
  return page;
}

// Called by the sheet each time this regime's tab becomes current.
void RegimePageWidget::Activated() {
  model_.Activate();
  // The current sub-page shows the reloaded copy at once rather than what was left on it.
  const int k = tabs_->Current();
  if (QWidget* page = tabs_->Page(k)) ShowControls(page, model_.ActivatePage(k));
}

bool RegimePageWidget::Leave() {
  // Sub-pages never built give nullopt, as they have no controls to read.
  return model_.Leave([this](int k) -> std::optional<PageControls> {
    QWidget* page = tabs_->Page(k);
    if (page == nullptr) return std::nullopt;
    return ReadControls(page);
  });
}

RegimeSheetDialog::RegimeSheetDialog(CKolvatDoc& doc, QWidget* parent)
    : QDialog(parent), tabs_(new GuardedTabs(this)), apply_(nullptr) {
  setObjectName(QStringLiteral("RegimeSheet"));
  setWindowTitle(Utf8(kRegimeSheetTitle));
  setModal(true);
  // One set of references to the document, shared by every regime model.
  const RegimeSheetRecords records{doc.Regims, doc.WorkRegim, doc.Params, doc.Current, doc.Link(), doc.Ui()};
  for (int n = 0; n < kRegimeTabs; ++n) {
    // Models are made for all regimes up front, while their widgets wait for the first showing of
    // their tab.
    models_[static_cast<std::size_t>(n)] = std::make_unique<RegimePage>(records, n);
    tabs_->AddTab(ToQt(RegimeTabCaption(n)), [this, n] { return new RegimePageWidget(Model(n)); });
  }
  // The indices are not needed: whatever the target, only the current regime has to be left.
  tabs_->mayLeave = [this](int, int) { return LeaveCurrent(); };
  // Show has just built the page, so RegimeTab(n) is not null here.
  tabs_->activated = [this](int n) { RegimeTab(n)->Activated(); };

  const OkCancelButtons buttons = MakeOkCancel(this);
  apply_ = WithId(new QPushButton(QStringLiteral("Apply"), this), 12321);
  apply_->setAutoDefault(false);
  // Disabled until UpdateApply finds a modified model.
  apply_->setEnabled(false);
  buttons.row->addWidget(apply_);
  connect(buttons.ok, &QPushButton::clicked, this, [this] {
    if (LeaveCurrent()) accept();
  });
  connect(apply_, &QPushButton::clicked, this, [this] {
    if (!LeaveCurrent()) return;
    // The flags are cleared only after the current regime has been left; Apply is then disabled
    // again.
    for (int n = 0; n < kRegimeTabs; ++n) Model(n).ClearModified();
    UpdateApply();
  });
  auto* column = new QVBoxLayout(this);
  column->addWidget(tabs_, 1);
  column->addLayout(buttons.row);
  // Builds regime 0's page, which starts its own sub-tabs, and then calls Activated on it.
  tabs_->Start();
}

// The pages refer to the models: they go first.
RegimeSheetDialog::~RegimeSheetDialog() { delete tabs_; }

void RegimeSheetDialog::showEvent(QShowEvent* event) {
  FitOnScreen(*this);
  // Records the fitted hint as the baseline that event compares against.
  fittedHint_ = sizeHint();
  QDialog::showEvent(event);
}

// A sub-page shown for the first time may be larger than those before it: the sheet grows for it,
// as far as the screen allows. A size the user chose stays while the pages ask for no more.
bool RegimeSheetDialog::event(QEvent* event) {
  const bool handled = QDialog::event(event);
  if (event->type() == QEvent::LayoutRequest && isVisible()) {
    const QSize hint = sizeHint();
    // The sheet only grows: with a fitted hint of 800x600, a hint of 900x500 gives 900x600 and a
    // new fit, while a smaller hint changes nothing.
    if (hint.width() > fittedHint_.width() || hint.height() > fittedHint_.height()) {
      fittedHint_ = hint.expandedTo(fittedHint_);
      FitOnScreen(*this);
    }
  }
  return handled;
}

// The cast holds because every page of tabs_ comes from the maker that builds a RegimePageWidget;
// the result is null for a tab never shown.
RegimePageWidget* RegimeSheetDialog::RegimeTab(int n) const { return static_cast<RegimePageWidget*>(tabs_->Page(n)); }

bool RegimeSheetDialog::LeaveCurrent() {
  RegimePageWidget* page = RegimeTab(tabs_->Current());
  const bool left = page == nullptr || page->Leave();
  // Runs whether or not leaving succeeded, so Apply follows the models after every attempt.
  UpdateApply();
  return left;
}

void RegimeSheetDialog::UpdateApply() {
  bool pending = false;
  // Every model counts, including those whose tab was never shown.
  for (int n = 0; n < kRegimeTabs; ++n) pending = pending || Model(n).Modified();
  apply_->setEnabled(pending);
}

}  // namespace kolvat
