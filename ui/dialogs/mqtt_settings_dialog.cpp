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

#include "core/platform/user_interface.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/platform/qt_convert.h"

namespace kolvat {

namespace {

constexpr const char* kCertFilter = "Сертификаты (*.crt;*.pem)|*.crt;*.pem|Все файлы (*.*)|*.*||";
constexpr const char* kKeyFilter = "Ключи (*.key;*.pem)|*.key;*.pem|Все файлы (*.*)|*.*||";
constexpr int kPollMs = 100;

QString Qs(const std::string& s) { return ToQt(s); }
std::string Std(const QString& s) { return s.toStdString(); }

}  // namespace

MqttSettingsDialog::MqttSettingsDialog(const MqttSettings& settings, UserInterface& ui, QWidget* parent)
    : QDialog(parent), ui_(ui) {
  setObjectName(QStringLiteral("MqttSettings"));
  setWindowTitle(QStringLiteral("Публикация MQTT"));
  setModal(true);

  enabled_ = new QCheckBox(QStringLiteral("&Публиковать данные колонны"), this);
  enabled_->setChecked(settings.enabled);
  host_ = new QLineEdit(Qs(settings.host), this);
  port_ = new QSpinBox(this);
  port_->setRange(1, 65535);
  port_->setValue(settings.port);
  station_ = new QLineEdit(Qs(settings.station), this);

  auto* form = new QFormLayout;
  form->addRow(enabled_);
  const auto row = [&](const QString& label, QWidget* field) {
    auto* l = new QLabel(label, this);
    l->setBuddy(field);
    field->setAccessibleName(QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    form->addRow(l, field);
  };
  row(QStringLiteral("&Брокер:"), host_);
  row(QStringLiteral("П&орт:"), port_);
  row(QStringLiteral("&Станция:"), station_);
  caFile_ = PathRow(QStringLiteral("&Центр сертификации (TLS):"), kCertFilter, form);
  certFile_ = PathRow(QStringLiteral("Се&ртификат клиента:"), kCertFilter, form);
  keyFile_ = PathRow(QStringLiteral("&Ключ клиента:"), kKeyFilter, form);
  caFile_->setText(Qs(settings.caFile));
  certFile_->setText(Qs(settings.certFile));
  keyFile_->setText(Qs(settings.keyFile));

  auto* note =
      new QLabel(QStringLiteral("Темы: kolvat1/<станция>/current, /events, /status. Пароль не хранится: вход по "
                                "сертификату клиента или без имени."),
                 this);
  note->setWordWrap(true);

  check_ = new QPushButton(QStringLiteral("Про&верить"), this);
  check_->setObjectName(QStringLiteral("MqttCheck"));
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
  connect(poll_, &QTimer::timeout, this, &MqttSettingsDialog::PollProbe);

  const OkCancelButtons buttons = MakeOkCancel(this);
  connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* all = new QVBoxLayout(this);
  all->addLayout(form);
  all->addWidget(note);
  all->addLayout(checkRow);
  all->addLayout(buttons.row);
  setMinimumWidth(520);
}

// A check still running is waited for: it ends within its time-out.
MqttSettingsDialog::~MqttSettingsDialog() {
  if (probe_.valid()) probe_.wait();
}

QLineEdit* MqttSettingsDialog::PathRow(const QString& label, const QString& filter, QFormLayout* form) {
  auto* edit = new QLineEdit(this);
  const QString name = QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':'));
  edit->setAccessibleName(name);
  auto* browse = new QPushButton(QStringLiteral("Обзор..."), this);
  browse->setAutoDefault(false);
  browse->setAccessibleName(QStringLiteral("Обзор...: ") + name);
  connect(browse, &QPushButton::clicked, this, [this, edit, name, filter] {
    const std::filesystem::path current(Std(edit->text()));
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
  s.port = port_->value();
  s.station = Std(station_->text());
  s.caFile = Std(caFile_->text());
  s.certFile = Std(certFile_->text());
  s.keyFile = Std(keyFile_->text());
  return SanitisedMqttSettings(s);
}

QString MqttSettingsDialog::ProbeText() const { return probeText_->text(); }

// The check runs on a thread of its own, so the timer's ticks go on while it waits.
void MqttSettingsDialog::StartProbe() {
  if (probe_.valid()) return;
  const MqttSettings s = Result();
  probe_ = std::async(std::launch::async, [s] { return ProbeMqtt(s, kProbeTimeout); });
  check_->setEnabled(false);
  probeText_->setText(QStringLiteral("Подключение к %1:%2...").arg(Qs(s.host)).arg(s.port));
  poll_->start();
}

void MqttSettingsDialog::PollProbe() {
  if (!probe_.valid() || probe_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  const MqttProbeResult result = probe_.get();
  poll_->stop();
  check_->setEnabled(true);
  probeText_->setText(Qs(result.text));
  probeText_->setStyleSheet(result.connected ? QStringLiteral("color: #006000;") : QStringLiteral("color: #b00000;"));
}

}  // namespace kolvat
