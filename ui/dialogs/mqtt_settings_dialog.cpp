/*
 * Edits MqttSettings in a form and can test them against the broker without closing the dialog.
 * Result gathers every field into a settings value and passes it through SanitisedMqttSettings. OK
 * first runs Refusal, which checks the port, the station name and that each named file opens. A
 * refusal shows its message and keeps the dialog open, with the focus on that field. The check
 * button builds an MqttProbe from Result, and a timer polls it every 100 ms until it reports. Only
 * one probe exists at a time.
 */
#include "ui/dialogs/mqtt_settings_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

#include "core/platform/user_interface.h"
#include "core/text/typed_name.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/platform/qt_convert.h"

namespace kolvat {

namespace {

// Passed to ChooseOpenFile unchanged.
constexpr const char* kCertFilter = "Сертификаты (*.crt;*.pem)|*.crt;*.pem|Все файлы (*.*)|*.*||";
constexpr const char* kKeyFilter = "Ключи (*.key;*.pem)|*.key;*.pem|Все файлы (*.*)|*.*||";
constexpr int kPollMs = 100;
// The spin box's upper bound. A typed 70000 stays 70000 and is refused by Refusal instead of being
// cut down.
constexpr int kWidestPortText = 999999;

QString Qs(const std::string& s) { return ToQt(s); }
std::string Std(const QString& s) { return s.toStdString(); }
// For example, "&Брокер:" becomes "Брокер", used for accessible names and dialog titles.
QString Plain(const QString& label) { return QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')); }

// A port field that takes any number typed and leaves judging it to OK: a spin box bounded to
// 1..65535 would silently put 65535 in place of 70000. The arrows stay within the valid range.
class PortSpinBox : public QSpinBox {
public:
  explicit PortSpinBox(QWidget* parent) : QSpinBox(parent) { setRange(0, kWidestPortText); }
  // Arrows always land in 1..65535: one step up from 70000 gives 65535, and one step down from 0
  // gives 1.
  void stepBy(int steps) override { setValue(std::clamp(value() + steps, 1, 65535)); }
};

// Decided by opening the file; nothing is read from it.
bool Readable(const std::string& path) { return std::ifstream(std::filesystem::path(path)).good(); }

}  // namespace

MqttSettingsDialog::MqttSettingsDialog(const MqttSettings& settings, UserInterface& ui, bool keyringAvailable,
                                       QWidget* parent)
    : QDialog(parent), ui_(ui) {
  setObjectName(QStringLiteral("MqttSettings"));
  setWindowTitle(QStringLiteral("Публикация MQTT"));
  setModal(true);

  enabled_ = new QCheckBox(QStringLiteral("&Публиковать данные колонны"), this);
  enabled_->setChecked(settings.enabled);
  host_ = new QLineEdit(Qs(settings.host), this);
  port_ = new PortSpinBox(this);
  port_->setObjectName(QStringLiteral("MqttPort"));
  // A stored port outside 0..999999 is clamped by the spin box's range.
  port_->setValue(settings.port);
  station_ = new QLineEdit(Qs(settings.station), this);
  station_->setObjectName(QStringLiteral("MqttStation"));
  user_ = new QLineEdit(Qs(settings.user), this);
  user_->setObjectName(QStringLiteral("MqttUser"));
  password_ = new QLineEdit(Qs(settings.password), this);
  password_->setObjectName(QStringLiteral("MqttPassword"));
  password_->setEchoMode(QLineEdit::Password);

  auto* form = new QFormLayout;
  form->addRow(enabled_);
  // Each label becomes its field's buddy, so the label's & mnemonic moves the focus into the
  // field.
  const auto row = [&](const QString& label, QWidget* field) {
    auto* l = new QLabel(label, this);
    l->setBuddy(field);
    field->setAccessibleName(Plain(label));
    form->addRow(l, field);
  };
  row(QStringLiteral("&Брокер:"), host_);
  row(QStringLiteral("П&орт:"), port_);
  row(QStringLiteral("&Станция:"), station_);
  row(QStringLiteral("&Имя пользователя:"), user_);
  row(QStringLiteral("П&ароль:"), password_);
  auto* keyring =
      new QLabel(keyringAvailable ? QStringLiteral("Пароль хранится в связке ключей рабочего стола.")
                                  : QStringLiteral("Связка ключей рабочего стола не отвечает: пароль хранится только "
                                                   "до выхода из программы."),
                 this);
  keyring->setObjectName(QStringLiteral("MqttKeyring"));
  form->addRow(keyring);  // one line across the form: a wrapped label in a form row gets clipped
  caFile_ = PathRow(QStringLiteral("&Центр сертификации (TLS):"), kCertFilter, form);
  certFile_ = PathRow(QStringLiteral("Се&ртификат клиента:"), kCertFilter, form);
  keyFile_ = PathRow(QStringLiteral("&Ключ клиента:"), kKeyFilter, form);
  // Filled after PathRow has returned each edit. Browsing starts from the folder of whatever text
  // the edit holds.
  caFile_->setText(Qs(settings.caFile));
  certFile_->setText(Qs(settings.certFile));
  keyFile_->setText(Qs(settings.keyFile));
  discovery_ = new QCheckBox(QStringLiteral("Описания для &Home Assistant (MQTT discovery)"), this);
  discovery_->setObjectName(QStringLiteral("MqttDiscovery"));
  discovery_->setChecked(settings.discovery);
  form->addRow(discovery_);

  auto* note =
      new QLabel(QStringLiteral("Темы: kolvat1/<станция>/current, /events, /link, /meta, /stats, /status."), this);
  note->setWordWrap(true);

  check_ = new QPushButton(QStringLiteral("Про&верить"), this);
  check_->setObjectName(QStringLiteral("MqttCheck"));
  // Not auto-default, so having the focus does not make this button take Enter from OK.
  check_->setAutoDefault(false);
  check_->setAccessibleName(QStringLiteral("Проверить"));
  probeText_ = new QLabel(this);
  probeText_->setObjectName(QStringLiteral("MqttCheckResult"));
  probeText_->setWordWrap(true);
  probeText_->setAccessibleName(QStringLiteral("Результат проверки"));
  probeText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  probeText_->setFocusPolicy(Qt::StrongFocus);  // reachable with Tab, so a reader hears it
  auto* checkRow = new QHBoxLayout;
  checkRow->addWidget(check_);
  checkRow->addWidget(probeText_, 1);
  connect(check_, &QPushButton::clicked, this, &MqttSettingsDialog::StartProbe);

  poll_ = new QTimer(this);
  poll_->setInterval(kPollMs);
  // The timer runs only while a probe is in flight; StartProbe starts it and PollProbe stops it.
  connect(poll_, &QTimer::timeout, this, &MqttSettingsDialog::PollProbe);

  const OkCancelButtons buttons = MakeOkCancel(this, kCancelText);
  connect(buttons.ok, &QPushButton::clicked, this, &MqttSettingsDialog::TryAccept);

  auto* all = new QVBoxLayout(this);
  all->addLayout(form);
  all->addWidget(note);
  all->addLayout(checkRow);
  all->addLayout(buttons.row);
  // Keeps the file paths and the one-line keyring note from being squeezed.
  setMinimumWidth(520);
}

// A check still running is left to end on its own: it owns what it uses.
MqttSettingsDialog::~MqttSettingsDialog() = default;

// Adds a labelled row of an edit and a browse button to form, and returns the empty edit for the
// caller to fill.
QLineEdit* MqttSettingsDialog::PathRow(const QString& label, const QString& filter, QFormLayout* form) {
  auto* edit = new QLineEdit(this);
  const QString name = Plain(label);
  edit->setAccessibleName(name);
  auto* browse = new QPushButton(QStringLiteral("Обзор..."), this);
  browse->setAutoDefault(false);
  browse->setAccessibleName(QStringLiteral("Обзор...: ") + name);
  connect(browse, &QPushButton::clicked, this, [this, edit, name, filter] {
    // An empty or bare file name gives an empty parent path, which is passed on as the starting
    // folder.
    const std::filesystem::path current(Std(edit->text()));
    // When no path comes back, the text stays as it was.
    if (auto path = ui_.ChooseOpenFile(Std(name), Std(filter), current.parent_path().string()))
      edit->setText(Qs(*path));
  });
  auto* l = new QLabel(label, this);
  l->setBuddy(edit);
  auto* row = new QHBoxLayout;
  row->addWidget(edit, 1);
  row->addWidget(browse);
  form->addRow(l, row);
  return edit;
}

MqttSettings MqttSettingsDialog::Result() const {
  MqttSettings s;
  s.enabled = enabled_->isChecked();
  s.host = Std(host_->text());
  // The number from the spin box, which may be 0 or above 65535 because no check has run here.
  // StartProbe uses Result without calling Refusal.
  s.port = port_->value();
  s.station = Std(station_->text());
  s.user = Std(user_->text());
  s.password = Std(password_->text());
  s.caFile = Std(caFile_->text());
  s.certFile = Std(certFile_->text());
  s.keyFile = Std(keyFile_->text());
  s.discovery = discovery_->isChecked();
  return SanitisedMqttSettings(s);
}

std::optional<std::string> MqttSettingsDialog::Refusal() {
  // Moves the focus to the refused field and returns the message, so each check ends in a single
  // return.
  const auto refuse = [](QWidget* field, std::string why) {
    field->setFocus();
    return std::optional<std::string>(std::move(why));
  };
  bool number = false;
  // cleanText holds the text as typed, so an emptied field fails toInt and is refused. The clamped
  // value() would not show that.
  const int port = port_->cleanText().toInt(&number);
  if (!number || port < 1 || port > 65535) return refuse(port_, "Порт брокера должен быть числом от 1 до 65535.");
  // NameRefusal returns an empty text when the name is acceptable.
  if (std::string why = NameRefusal("Станция", Std(station_->text())); !why.empty())
    return refuse(station_, std::move(why));
  const struct {
    QLineEdit* edit;
    const char* what;
  } files[] = {{caFile_, "центра сертификации"}, {certFile_, "сертификата клиента"}, {keyFile_, "ключа клиента"}};
  for (const auto& f : files) {
    // Trimmed for the test only, so a field of spaces counts as empty. Result still takes the
    // untrimmed text.
    const std::string path = Std(f.edit->text().trimmed());
    if (!path.empty() && !Readable(path))
      return refuse(f.edit, std::string("Файл ") + f.what + " «" + path + "» не читается.");
  }
  return std::nullopt;
}

void MqttSettingsDialog::TryAccept() {
  // Refusal has already moved the focus; the message follows and the dialog stays open.
  if (const auto why = Refusal()) {
    ui_.MessageBox(*why);
    return;
  }
  accept();
}

// The check's current text, readable from outside the dialog.
QString MqttSettingsDialog::ProbeText() const { return probeText_->text(); }

// The check runs on a thread of its own, so the timer's ticks go on while it waits.
void MqttSettingsDialog::StartProbe() {
  // A second click while a probe exists does nothing; the disabled button normally prevents it
  // anyway.
  if (probe_) return;
  const MqttSettings s = Result();
  probe_ = std::make_unique<MqttProbe>(s, kProbeTimeout);
  check_->setEnabled(false);
  probeText_->setText(QStringLiteral("Подключение к %1:%2...").arg(Qs(s.host)).arg(s.port));
  // The first poll comes one interval after the probe has been made.
  poll_->start();
}

void MqttSettingsDialog::PollProbe() {
  if (!probe_) return;
  const auto result = probe_->Result();
  // No result yet means the probe is still running, and the next tick asks again.
  if (!result) return;
  // Cleared before the button is enabled again, so the next click passes StartProbe's guard.
  probe_.reset();
  poll_->stop();
  check_->setEnabled(true);
  probeText_->setText(Qs(result->text));
  // Green when connected, red otherwise. The colour stays until the next check reports.
  probeText_->setStyleSheet(result->connected ? QStringLiteral("color: #006000;") : QStringLiteral("color: #b00000;"));
}

}  // namespace kolvat
