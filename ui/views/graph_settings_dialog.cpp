/*
 * Edits a GraphSettingsCopy taken from the document's graph settings and selected graph. The
 * constructor builds one row of controls per graph, plus the colour swatches and "Макс X";
 * ToControls then fills them from copy_. Colour choices, the shown boxes, the radios and a chosen
 * parameter write into copy_ at once. The other controls are read by FromControls on "Применить"
 * and OK; it checks them all on a copy and replaces copy_ only when every text is taken, and OK
 * closes the dialog only after that succeeds.
 */
#include "ui/views/graph_settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/doc/catalogue.h"
#include "core/doc/kolvat_doc.h"
#include "core/platform/user_interface.h"
#include "core/text/format.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/platform/qt_convert.h"

namespace kolvat {

namespace {

// Each per-graph base is the id of row 0, and row i adds i: the radios take 1251..1262, so the
// parameters start at 1263.
constexpr int kRadioIds = 1251;
constexpr int kShownIds = 1314;
constexpr int kParamIds = 1263;
constexpr int kLowerIds = 1275;
constexpr int kUpperIds = 1287;
constexpr int kColourIds = 1299;
constexpr int kWidthIds = 1326;
constexpr int kGridColourId = 1311;
constexpr int kTextColourId = 1312;
constexpr int kMaxXId = 1313;
constexpr int kMarkColourId = 1338;  // after the twelve pen widths
constexpr int kAlarmMarkColourId = 1339;
// A width combo holds 1..kPenWidths, and its index is the width less one.
constexpr int kPenWidths = 5;

}  // namespace

GraphSettingsDialog::GraphSettingsDialog(const CKolvatDoc& doc, UserInterface& ui, QWidget* parent)
    : QDialog(parent), doc_(doc), ui_(ui), copy_(CopyGraphSettings(doc.Graphs, doc.SelGraph)) {
  setObjectName(QStringLiteral("147"));
  setWindowTitle(QStringLiteral("Управление графиками"));

  // The active-graph radios stand in the table's first column, so each lines up with its row.
  auto* table = new QGridLayout;
  table->setHorizontalSpacing(6);
  table->setVerticalSpacing(2);
  const char* heads[] = {"Активн.граф.", "Вкл", "Параметр", "Нижн.предел", "Верхн.предел", "Цвет", "Шир"};
  // One heading for each of the seven columns.
  for (int c = 0; c < 7; ++c) table->addWidget(new QLabel(QString::fromUtf8(heads[c]), this), 0, c, Qt::AlignCenter);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  // The system's fixed-pitch face, at the dialog's own point size.
  fixed.setPointSizeF(font().pointSizeF());
  // The dialog decides which radio is checked: their group is not exclusive. They stay auto-
  // exclusive, which a group overrides, because that is what makes them radio buttons to
  // assistive technology.
  auto* radioGroup = new QButtonGroup(this);
  radioGroup->setExclusive(false);
  for (int i = 0; i < kGraphCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    radios_[k] = WithId(new QRadioButton(QStringLiteral("Граф%1").arg(i + 1), this), kRadioIds + i);
    radioGroup->addButton(radios_[k]);
    shown_[k] = WithId(new QCheckBox(this), kShownIds + i);
    shown_[k]->setAccessibleName(QStringLiteral("График %1 включён").arg(i + 1));
    params_[k] = WithId(new QComboBox(this), kParamIds + i);
    // Editable but NoInsert: typing never adds an item, and the parameter changes only on
    // activated.
    params_[k]->setEditable(true);
    params_[k]->setInsertPolicy(QComboBox::NoInsert);
    params_[k]->setMinimumContentsLength(12);
    params_[k]->setAccessibleName(QStringLiteral("Параметр графика %1").arg(i + 1));
    lower_[k] = WithId(new QLineEdit(this), kLowerIds + i);
    lower_[k]->setAccessibleName(QStringLiteral("Нижний предел графика %1").arg(i + 1));
    upper_[k] = WithId(new QLineEdit(this), kUpperIds + i);
    upper_[k]->setAccessibleName(QStringLiteral("Верхний предел графика %1").arg(i + 1));
    // "%8.4g" pads with blanks: in a fixed-pitch font the numbers line up on the right.
    for (QLineEdit* e : {lower_[k], upper_[k]}) {
      e->setFont(fixed);
      // As wide as a number in exponent form, plus 12 px.
      e->setMaximumWidth(QFontMetrics(fixed).horizontalAdvance(QStringLiteral("-0.000e+00")) + 12);
    }
    colours_[k] = WithId(new QPushButton(this), kColourIds + i);
    colours_[k]->setAccessibleName(QStringLiteral("Цвет графика %1").arg(i + 1));
    widths_[k] = WithId(new QComboBox(this), kWidthIds + i);
    for (int w = 1; w <= kPenWidths; ++w) widths_[k]->addItem(QString::number(w));
    widths_[k]->setAccessibleName(QStringLiteral("Ширина линии графика %1").arg(i + 1));
    table->addWidget(radios_[k], i + 1, 0);
    table->addWidget(shown_[k], i + 1, 1, Qt::AlignCenter);
    table->addWidget(params_[k], i + 1, 2);
    table->addWidget(lower_[k], i + 1, 3);
    table->addWidget(upper_[k], i + 1, 4);
    table->addWidget(colours_[k], i + 1, 5);
    table->addWidget(widths_[k], i + 1, 6);

    // Toggled, not clicked, so that the keyboard and an accessibility action count as well.
    connect(shown_[k], &QCheckBox::toggled, this, [this, k](bool on) {
      // Only the radio's enabled state follows; the selected graph stays as it is.
      copy_.GraphShowStr[k].Shown = on ? 1 : 0;
      radios_[k]->setEnabled(on);
    });
    // The selected graph's radio cannot be unchecked (the group is not exclusive): it is checked
    // again, however it was toggled.
    connect(radios_[k], &QRadioButton::toggled, this, [this, i](bool on) {
      // Example: with graph 2 selected, checking graph 5's radio sets SelGraph to 5. ShowRadios
      // then unchecks 2, whose toggled(false) matches 2 no longer being selected, so it returns at
      // once.
      if (on == (copy_.SelGraph == i)) return;
      if (on) copy_.SelGraph = i;
      ShowRadios();
    });
    connect(params_[k], &QComboBox::activated, this, [this, i, k](int index) {
      // activated fires on the user's choice only, not on the setCurrentIndex calls in ToControls.
      copy_.GraphShowStr[k].Param = index;
      ShowLimits(i);  // typing not yet applied is undone
    });
    // The swatch writes the chosen colour straight into copy_.
    connect(colours_[k], &QPushButton::clicked, this, [this, k] { ChooseColour(copy_.GraphColors[k], colours_[k]); });
  }

  gridColour_ = WithId(new QPushButton(this), kGridColourId);
  gridColour_->setAccessibleName(QStringLiteral("Цвет сетки"));
  textColour_ = WithId(new QPushButton(this), kTextColourId);
  textColour_->setAccessibleName(QStringLiteral("Цвет текста"));
  maxX_ = WithId(new QLineEdit(this), kMaxXId);
  connect(gridColour_, &QPushButton::clicked, this, [this] { ChooseColour(copy_.GridColor, gridColour_); });
  connect(textColour_, &QPushButton::clicked, this, [this] { ChooseColour(copy_.TextColor, textColour_); });

  auto* apply = WithId(new QPushButton(QStringLiteral("Применить"), this), 3);
  auto* cancel = WithId(new QPushButton(QStringLiteral("Cancel"), this), 2);
  auto* ok = WithId(new QPushButton(QStringLiteral("OK"), this), 1);
  // Default, so Enter in an edit goes through FromControls just as clicking OK does.
  ok->setDefault(true);
  connect(apply, &QPushButton::clicked, this, &GraphSettingsDialog::FromControls);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ok, &QPushButton::clicked, this, [this] {
    // A refused text leaves the dialog open.
    if (FromControls()) accept();
  });

  auto* grid = new QLabel(QStringLiteral("Сетка"), this);
  grid->setBuddy(gridColour_);
  auto* text = new QLabel(QStringLiteral("Текст"), this);
  text->setBuddy(textColour_);
  auto* maxX = new QLabel(QStringLiteral("Макс X"), this);
  maxX->setBuddy(maxX_);
  auto* bottom = new QHBoxLayout;
  // The explicit list type lets labels, buttons and an edit share one list.
  for (QWidget* w : std::initializer_list<QWidget*>{grid, gridColour_, text, textColour_, maxX, maxX_})
    bottom->addWidget(w);
  bottom->addStretch();
  bottom->addWidget(apply);
  bottom->addWidget(cancel);
  bottom->addWidget(ok);

  markColour_ = WithId(new QPushButton(this), kMarkColourId);
  markColour_->setAccessibleName(QStringLiteral("Цвет меток команд"));
  connect(markColour_, &QPushButton::clicked, this, [this] { ChooseColour(copy_.MarkColor, markColour_); });
  auto* marks = new QLabel(QStringLiteral("Метки команд"), this);
  marks->setBuddy(markColour_);
  alarmMarkColour_ = WithId(new QPushButton(this), kAlarmMarkColourId);
  alarmMarkColour_->setAccessibleName(QStringLiteral("Цвет меток аварий"));
  connect(alarmMarkColour_, &QPushButton::clicked, this,
          [this] { ChooseColour(copy_.AlarmMarkColor, alarmMarkColour_); });
  auto* alarmMarks = new QLabel(QStringLiteral("Метки аварий"), this);
  alarmMarks->setBuddy(alarmMarkColour_);
  auto* markRow = new QHBoxLayout;
  markRow->addWidget(marks);
  markRow->addWidget(markColour_);
  markRow->addWidget(alarmMarks);
  markRow->addWidget(alarmMarkColour_);
  markRow->addStretch();

  auto* all = new QVBoxLayout(this);
  all->addLayout(table);
  all->addLayout(bottom);
  all->addLayout(markRow);
  // Called last, once every control exists.
  ToControls();
}

// Each parameter combo is refilled with all kParamCount names. A parameter or pen width out of
// range leaves its combo at index -1, with nothing chosen.
void GraphSettingsDialog::ToControls() {
  for (int i = 0; i < kGraphCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    params_[k]->clear();
    for (int p = 0; p < kParamCount; ++p) {
      std::string name;
      doc_.GetParamInfo(p, &name, nullptr, nullptr);  // empty while the parameter block is unread
      params_[k]->addItem(ToQt(name));
    }
    const int param = copy_.GraphShowStr[k].Param;
    params_[k]->setCurrentIndex(IsParamIndex(param) ? param : -1);
    shown_[k]->setChecked(copy_.GraphShowStr[k].Shown != 0);
    ShowLimits(i);
    const int width = copy_.PenWidth[k];
    widths_[k]->setCurrentIndex(width >= 1 && width <= kPenWidths ? width - 1 : -1);
    Paint(colours_[k], copy_.GraphColors[k]);
  }
  // Called after the shown boxes are set, and the radios' enabled states agree with them.
  ShowRadios();
  Paint(gridColour_, copy_.GridColor);
  Paint(textColour_, copy_.TextColor);
  Paint(markColour_, copy_.MarkColor);
  Paint(alarmMarkColour_, copy_.AlarmMarkColor);
  maxX_->setText(QString::number(copy_.MaxNumPnt));
}

// Only the selected graph's radio is checked, and only shown graphs' radios are enabled. A
// selected graph that is not shown has its radio checked but disabled.
void GraphSettingsDialog::ShowRadios() {
  for (std::size_t j = 0; j < radios_.size(); ++j) {
    radios_[j]->setChecked(static_cast<int>(j) == copy_.SelGraph);
    radios_[j]->setEnabled(copy_.GraphShowStr[j].Shown != 0);
  }
}

// Formatted from copy_, which overwrites anything typed into the row's edits.
void GraphSettingsDialog::ShowLimits(int row) {
  const auto k = static_cast<std::size_t>(row);
  lower_[k]->setText(ToQt(Format(kValueFormat, copy_.YMin[k])));
  upper_[k]->setText(ToQt(Format(kValueFormat, copy_.YMax[k])));
}

bool GraphSettingsDialog::FromControls() {
  // Starting from copy_ carries over the colours, which only the swatches change, and every field
  // the loop does not read.
  GraphSettingsCopy read = copy_;
  int selected = -1;
  for (int i = 0; i < kGraphCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    read.GraphShowStr[k].Shown = shown_[k]->isChecked() ? 1 : 0;
    // The last checked radio of a shown graph wins. If the selected graph's box was unchecked, no
    // radio qualifies and SelGraph becomes 0.
    if (radios_[k]->isChecked() && read.GraphShowStr[k].Shown) selected = i;
    // -1 when no parameter is chosen.
    read.GraphShowStr[k].Param = params_[k]->currentIndex();
    const std::string graph = Format("Граф%d", i + 1);
    // The lower limit is read before the upper one. The first refusal stops the whole read and
    // discards the rows read before it.
    if (!TakeTyped(
            ui_, lower_[k],
            DoubleFromText(lower_[k]->text().toStdString(), FieldKind::GraphLimit, Format("Нижн.предел (%s)", graph)),
            read.YMin[k]) ||
        !TakeTyped(
            ui_, upper_[k],
            DoubleFromText(upper_[k]->text().toStdString(), FieldKind::GraphLimit, Format("Верхн.предел (%s)", graph)),
            read.YMax[k]))
      return false;
    // Index 0..4 gives width 1..5; a combo with nothing chosen (-1) gives 0.
    read.PenWidth[k] = widths_[k]->currentIndex() + 1;
  }
  read.SelGraph = selected == -1 ? 0 : selected;
  // "Макс X" is read after every row.
  if (!TakeTyped(ui_, maxX_, IntegerFromText(maxX_->text().toStdString(), FieldKind::GraphPoints, "Макс X"),
                 read.MaxNumPnt))
    return false;
  // copy_ changes only here, all at once.
  copy_ = read;
  return true;
}

void GraphSettingsDialog::ChooseColour(Colour& colour, QPushButton* swatch) {
  // Cancelling the colour question leaves both the colour and the swatch as they were.
  if (const std::optional<std::uint32_t> chosen = ui_.ChooseColour(colour)) {
    colour = *chosen;
    Paint(swatch, colour);
  }
}

// A swatch is its colour, edge to edge.
void GraphSettingsDialog::Paint(QPushButton* swatch, Colour colour) {
  // The swatch has no text, so its accessible description carries the colour's name in the form
  // "#rrggbb".
  const QColor c = ToQColor(colour);
  swatch->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; border: 1px solid palette(dark); min-width: 2.5em; }")
          .arg(c.name()));
  swatch->setAccessibleDescription(c.name());
}

}  // namespace kolvat
