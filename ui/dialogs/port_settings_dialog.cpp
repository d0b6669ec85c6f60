/*
 * Edits a CRS serial port's number, baud rate and message switch through two validated edits, a
 * checkbox and a list of the ports found. Nothing is written into the port until OK. The
 * constructor fills the list from the lister, or from the port's ListPorts when none is given, and
 * takes its number from the first entry. Picking another entry re-reads both edits and replaces
 * the number. Accept checks both edits through ReadEdits, stores the three values and opens the
 * selected entry by name. Close ComPort acts on the port at once.
 */
#include "ui/dialogs/port_settings_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <climits>
#include <optional>

#include "core/link/serial_port.h"
#include "core/platform/user_interface.h"

namespace kolvat {

namespace {

// Inclusive bounds that ReadEdits enforces. The port's lower bound lets through the -1 given to
// the empty list.
constexpr int kMinPort = -1;
constexpr int kMaxPort = 32;
constexpr int kMinBaud = 2400;
constexpr int kMaxBaud = 115200;

// Auto-default is off so that focusing one of these buttons does not take Enter away from OK, the
// only default button.
QPushButton* Button(const QString& text, int id, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::number(id));
  b->setAutoDefault(false);
  return b;
}

// The value of an optional minus and decimal digits, held in a long long (longer numbers
// saturate, and are out of every range all the same); nothing when the text is no such number.
std::optional<long long> IntegerOf(const QString& text) {
  // Anchored, so "", "-" and "12a" are refused. The validators let an edit be empty or hold a lone
  // minus, and such text reaches here.
  static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
  if (!number.match(text).hasMatch()) return std::nullopt;
  const bool negative = text.startsWith(QLatin1Char('-'));
  long long value = 0;
  for (const QChar c : text) {
    if (c == QLatin1Char('-')) continue;
    // Digits stop accumulating once value reaches LLONG_MAX / 100, so value * 10 + 9 can never
    // overflow. A twenty-digit number ends between about 9.2e16 and 9.2e17, still outside every
    // range here.
    if (value < LLONG_MAX / 100) value = value * 10 + (c.unicode() - '0');
  }
  return negative ? -value : value;
}

// The integer at the start of text as the C library reads one: blanks, a sign, digits; 0
// without digits, the nearest int when it does not fit.
int LeadingInteger(QStringView text) {
  // Skips leading blanks and reads one optional sign. A string with no digits after that leaves
  // value at 0.
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
    negative = text[i] == QLatin1Char('-');
    ++i;
  }
  long long value = 0;
  for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
    value = value * 10 + (text[i].unicode() - '0');
    // The loop stops just past INT_MAX + 1, so "-2147483648" still fits and value stays far from
    // overflowing a long long.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  // Values out of range are clamped. "3000000000" gives INT_MAX. "-2147483649" breaks out of the
  // loop at 2147483649, is negated and gives INT_MIN.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

PortSettingsDialog::PortSettingsDialog(CRS& port, UserInterface& ui, QWidget* parent, PortLister lister)
    : QDialog(parent), port_(port), ui_(ui) {
  setObjectName(QStringLiteral("130"));
  setWindowTitle(QStringLiteral("Установка параметров"));
  setModal(true);

  auto* group = new QGroupBox(QStringLiteral("ComPort Settings"), this);
  portEdit_ = new QLineEdit(group);
  portEdit_->setObjectName(QStringLiteral("1000"));
  // A minus too: -1 is a valid port number, the one shown when there are no ports.
  portEdit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), portEdit_));
  baudEdit_ = new QLineEdit(group);
  baudEdit_->setObjectName(QStringLiteral("1005"));
  baudEdit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), baudEdit_));
  messages_ = new QCheckBox(QStringLiteral("Enable Messages"), group);
  messages_->setObjectName(QStringLiteral("1001"));
  auto* form = new QFormLayout(group);
  form->addRow(new QLabel(QStringLiteral("ComPortNumber (1...)"), group), portEdit_);
  form->addRow(new QLabel(QStringLiteral("BaudRate (2400..115200)"), group), baudEdit_);
  form->addRow(messages_);

  ports_ = new QListWidget(this);
  ports_->setObjectName(QStringLiteral("1013"));
  ports_->setAccessibleName(QStringLiteral("Порты"));
  ports_->setSortingEnabled(false);
  ports_->setSelectionMode(QAbstractItemView::SingleSelection);

  auto* closePort = Button(QStringLiteral("Close ComPort"), 1004, this);
  auto* getDefaults = Button(QStringLiteral("GetDefaultSettings"), 1002, this);
  auto* setDefault = Button(QStringLiteral("SetAsDefault"), 1003, this);
  auto* ok = Button(QStringLiteral("OK"), 1, this);
  ok->setDefault(true);
  auto* cancel = Button(QStringLiteral("Cancel"), 2, this);

  auto* side = new QVBoxLayout;
  side->addWidget(closePort);
  side->addWidget(getDefaults);
  side->addWidget(setDefault);
  side->addStretch();
  auto* middle = new QHBoxLayout;
  middle->addWidget(ports_);
  middle->addLayout(side);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  auto* all = new QVBoxLayout(this);
  all->addWidget(group);
  all->addLayout(middle);
  all->addLayout(bottom);

  // The edits start from the port's stored values, but the port number is then replaced by the
  // first list entry's number.
  messages_->setChecked(port_.EnbMsg != 0);
  baudRate_ = port_.BaudRate;
  baudEdit_->setText(QString::number(baudRate_));
  portNumber_ = port_.ComPortNumber;

  std::vector<std::string> names;
  // found, not names.size(), decides whether the list holds real entries. A count of zero or below
  // leaves only kNoPortsText and the number -1.
  const int found = lister ? lister(names) : port_.ListPorts(names);
  if (found > 0) {
    for (const std::string& name : names) ports_->addItem(QString::fromStdString(name));
    // The stored number is passed as the fallback, so a device that PortNumberOf cannot number
    // keeps it.
    portNumber_ = PortNumberOf(ports_->item(0)->text(), port_.ComPortNumber);
  } else {
    ports_->addItem(QString::fromUtf8(kNoPortsText));
    portNumber_ = -1;
  }
  portEdit_->setText(QString::number(portNumber_));
  // Row 0 is made current before currentRowChanged is connected, so this does not run
  // SelectionChanged.
  ports_->setCurrentRow(0);

  connect(ports_, &QListWidget::currentRowChanged, this, &PortSettingsDialog::SelectionChanged);
  // Takes effect at once and leaves the dialog open; Cancel does not undo it.
  connect(closePort, &QPushButton::clicked, this, [this] { port_.ClosePort(); });
  connect(ok, &QPushButton::clicked, this, &PortSettingsDialog::Accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int PortSettingsDialog::PortNumberOf(const QString& entry, int stored) {
  if (entry == QString::fromUtf8(kNoPortsText)) return -1;
  if (entry.startsWith(QStringLiteral("/dev/"))) {
    // Only /dev/ttySn gets a number, n + 1; "/dev/ttyS0" gives 1. The digits are capped at nine,
    // so toInt cannot overflow.
    static const QRegularExpression legacy(QStringLiteral("^ttyS([0-9]{1,9})$"));
    const QRegularExpressionMatch m = legacy.match(entry.mid(entry.lastIndexOf(QLatin1Char('/')) + 1));
    return m.hasMatch() ? m.captured(1).toInt() + 1 : stored;
  }
  // Other entries are read from their fourth character: "COM12" gives 12 and "COM" gives 0. An
  // entry shorter than three characters reads from its end and also gives 0.
  return LeadingInteger(QStringView(entry).mid(qMin<qsizetype>(3, entry.size())));
}

bool PortSettingsDialog::ReadEdits() {
  const struct {
    QLineEdit* edit;
    int min;
    int max;
    int* value;
  } edits[] = {{portEdit_, kMinPort, kMaxPort, &portNumber_}, {baudEdit_, kMinBaud, kMaxBaud, &baudRate_}};
  for (const auto& e : edits) {
    const std::optional<long long> v = IntegerOf(e.edit->text());
    QString problem;
    // *e.value is written only for a valid edit, so a bad baud rate still leaves the port number
    // that was just read.
    if (!v) {
      problem = QStringLiteral("Please enter an integer.");
    } else if (*v < e.min || *v > e.max) {
      problem = QStringLiteral("Please enter an integer between %1 and %2.").arg(e.min).arg(e.max);
    }
    if (!problem.isEmpty()) {
      ui_.MessageBox(problem.toStdString());
      e.edit->setFocus();
      e.edit->selectAll();
      return false;
    }
    *e.value = static_cast<int>(*v);
  }
  return true;
}

void PortSettingsDialog::SelectionChanged() {
  // The result is ignored. A bad value is reported, but the number still follows the new entry,
  // which then overwrites the port edit.
  ReadEdits();
  const QListWidgetItem* item = ports_->currentItem();
  if (item == nullptr) return;
  portNumber_ = PortNumberOf(item->text(), port_.ComPortNumber);
  portEdit_->setText(QString::number(portNumber_));
}

void PortSettingsDialog::Accept() {
  // Nothing reaches the port unless both edits pass. The number, rate and message flag are stored
  // before OpenPort is called with the selected entry's text, or with an empty name when no row is
  // current.
  if (!ReadEdits()) return;
  port_.ComPortNumber = portNumber_;
  port_.BaudRate = baudRate_;
  port_.EnbMsg = messages_->isChecked() ? 1 : 0;
  const QListWidgetItem* item = ports_->currentItem();
  port_.OpenPort(item != nullptr ? item->text().toStdString() : std::string(), port_.EnbMsg != 0);
  accept();
}

}  // namespace kolvat
