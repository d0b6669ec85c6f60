#include "ui/dialogs/web_view_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <filesystem>

#include "core/platform/user_interface.h"
#include "core/web/web_qr.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/platform/qt_convert.h"

namespace kolvat {

namespace {

// Filters in the form ChooseOpenFile is given: pairs of a description and its patterns, separated
// by bars and ended by two bars.
constexpr const char* kCertFilter = "Сертификаты (*.crt;*.pem)|*.crt;*.pem|Все файлы (*.*)|*.*||";
constexpr const char* kKeyFilter = "Ключи (*.key;*.pem)|*.key;*.pem|Все файлы (*.*)|*.*||";
// Each module becomes a 4 by 4 pixel square, and the code gets a blank margin of 4 modules on
// every side.
constexpr int kQrModulePixels = 4;
constexpr int kQrQuietModules = 4;

QString Qs(const std::string& s) { return ToQt(s); }
std::string Std(const QString& s) { return s.toStdString(); }

// The code as black modules on white with the quiet zone a reader needs.
QPixmap QrPixmap(const std::string& text) {
  const QrCode code = QrCodeOf(text);
  // A code of size 0 gives a null pixmap, so the label ends up empty.
  if (code.size == 0) return {};
  const int side = code.size + 2 * kQrQuietModules;
  QImage image(side, side, QImage::Format_Mono);
  // fill(1) paints the whole image as background, quiet zone included, and setPixel with 0 then
  // marks each dark module, offset by the margin.
  image.fill(1);
  for (int y = 0; y < code.size; ++y)
    for (int x = 0; x < code.size; ++x)
      if (code.Dark(x, y)) image.setPixel(x + kQrQuietModules, y + kQrQuietModules, 0);
  // The whole image is scaled by a whole factor with the default fast transformation, so every
  // module stays a sharp square. For example, a 25-module code becomes 33 modules with the margin,
  // and 132 pixels a side.
  return QPixmap::fromImage(image.scaled(side * kQrModulePixels, side * kQrModulePixels));
}

}  // namespace

WebViewDialog::WebViewDialog(const WebSettings& settings, std::string status, std::vector<std::string> hosts,
                             std::function<std::string()> replaceKey, UserInterface& ui, QWidget* parent)
    : QDialog(parent), ui_(ui), key_(settings.key), replaceKey_(std::move(replaceKey)) {
  setObjectName(QStringLiteral("WebView"));
  setWindowTitle(QStringLiteral("Веб-просмотр"));
  setModal(true);

  enabled_ = new QCheckBox(QStringLiteral("&Показывать колонну в браузере (только просмотр)"), this);
  enabled_->setChecked(settings.enabled);
  port_ = new QSpinBox(this);
  port_->setRange(1, 65535);
  port_->setValue(settings.port);
  port_->setAccessibleName(QStringLiteral("Порт"));
  local_ = new QRadioButton(QStringLiteral("&Только этот компьютер (127.0.0.1)"), this);
  network_ = new QRadioButton(QStringLiteral("&Сеть: телефоны и планшеты, по ключу доступа"), this);
  auto* where = new QButtonGroup(this);
  where->addButton(local_);
  where->addButton(network_);
  (settings.network ? network_ : local_)->setChecked(true);

  auto* form = new QFormLayout;
  form->addRow(enabled_);
  auto* portLabel = new QLabel(QStringLiteral("П&орт:"), this);
  portLabel->setBuddy(port_);
  form->addRow(portLabel, port_);
  form->addRow(local_);
  form->addRow(network_);
  certFile_ = PathRow(QStringLiteral("Се&ртификат HTTPS:"), kCertFilter, form);
  keyFile_ = PathRow(QStringLiteral("&Закрытый ключ HTTPS:"), kKeyFilter, form);
  certFile_->setText(Qs(settings.certFile));
  keyFile_->setText(Qs(settings.keyFile));

  // The key: the link with it, its QR code, and the button that replaces it.
  keyBox_ = new QGroupBox(QStringLiteral("Ключ доступа из сети"), this);
  host_ = new QComboBox(keyBox_);
  for (const std::string& h : hosts) host_->addItem(Qs(h));
  host_->setAccessibleName(QStringLiteral("Адрес компьютера"));
  auto* hostLabel = new QLabel(QStringLiteral("&Адрес компьютера:"), keyBox_);
  hostLabel->setBuddy(host_);
  // link_ belongs to the dialog's own layout, not to the key box, so it stays visible with local
  // access when the box is hidden.
  link_ = new QLabel(this);
  link_->setObjectName(QStringLiteral("WebLink"));
  link_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  link_->setFocusPolicy(Qt::StrongFocus);
  link_->setAccessibleName(QStringLiteral("Ссылка"));
  link_->setWordWrap(true);
  qr_ = new QLabel(keyBox_);
  qr_->setObjectName(QStringLiteral("WebQr"));
  qr_->setAccessibleName(QStringLiteral("QR-код ссылки"));
  auto* newKey = new QPushButton(QStringLiteral("&Новый ключ"), keyBox_);
  newKey->setObjectName(QStringLiteral("WebNewKey"));
  newKey->setAutoDefault(false);
  newKey->setAccessibleName(QStringLiteral("Новый ключ: старые ссылки сразу перестают действовать"));
  connect(newKey, &QPushButton::clicked, this, [this] {
    // The replacement key comes from the callback when one was given, else from NewAccessKey. Its
    // link and QR code are shown at once, and Result then carries it.
    key_ = replaceKey_ ? replaceKey_() : NewAccessKey();
    ShowLink();
  });
  auto* keyNote = new QLabel(QStringLiteral("Откройте ссылку на телефоне или наведите его камеру на код. "
                                            "«Новый ключ» сразу отключает все прежние ссылки."),
                             keyBox_);
  keyNote->setWordWrap(true);
  auto* hostRow = new QHBoxLayout;
  hostRow->addWidget(hostLabel);
  hostRow->addWidget(host_, 1);
  auto* keyText = new QVBoxLayout;
  keyText->addLayout(hostRow);
  keyText->addWidget(keyNote);
  keyText->addWidget(newKey, 0, Qt::AlignLeft);
  keyText->addStretch(1);
  auto* keyLayout = new QHBoxLayout(keyBox_);
  keyLayout->addLayout(keyText, 1);
  keyLayout->addWidget(qr_, 0, Qt::AlignTop);

  // An empty status is shown as the web view being off.
  auto* statusLabel = new QLabel(status.empty() ? QStringLiteral("Веб-просмотр выключен.") : Qs(status), this);
  statusLabel->setObjectName(QStringLiteral("WebStatus"));
  statusLabel->setWordWrap(true);
  auto* note = new QLabel(QStringLiteral("Страница только показывает: значения, лампы, аварии, журнал и тренды. "
                                         "Изменить что-либо в программе или в блоке через неё нельзя."),
                          this);
  note->setWordWrap(true);

  const OkCancelButtons buttons = MakeOkCancel(this, kCancelText);
  connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* all = new QVBoxLayout(this);
  all->addLayout(form);
  all->addWidget(link_);
  all->addWidget(keyBox_);
  all->addWidget(statusLabel);
  all->addWidget(note);
  all->addLayout(buttons.row);
  setMinimumWidth(560);

  // The path edits are connected too, because their text goes into the settings that WebPageLink
  // receives.
  for (QLineEdit* edit : {certFile_, keyFile_}) connect(edit, &QLineEdit::textChanged, this, &WebViewDialog::ShowLink);
  connect(port_, &QSpinBox::valueChanged, this, &WebViewDialog::ShowLink);
  connect(network_, &QRadioButton::toggled, this, &WebViewDialog::ShowLink);
  connect(enabled_, &QCheckBox::toggled, this, &WebViewDialog::ShowLink);
  connect(host_, &QComboBox::currentIndexChanged, this, &WebViewDialog::ShowLink);
  // Run once so that the key box, link and QR code match the initial settings before the dialog is
  // shown.
  ShowLink();
}

QLineEdit* WebViewDialog::PathRow(const QString& label, const QString& filter, QFormLayout* form) {
  auto* edit = new QLineEdit(this);
  // The accessible name is the label without its mnemonic ampersand and colon: "Се&ртификат
  // HTTPS:" becomes "Сертификат HTTPS".
  const QString name = QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':'));
  edit->setAccessibleName(name);
  auto* browse = new QPushButton(QStringLiteral("Обзор..."), this);
  browse->setAutoDefault(false);
  browse->setAccessibleName(QStringLiteral("Обзор...: ") + name);
  connect(browse, &QPushButton::clicked, this, [this, edit, name, filter] {
    // The file chooser starts in the folder of the path already typed; an empty edit gives an
    // empty folder. A chosen file replaces the text, and cancelling leaves it as it was.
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

// Reads every control and passes the result through SanitisedWebSettings, so ShowLink builds its
// link from the same values OK hands back.
WebSettings WebViewDialog::Result() const {
  WebSettings s;
  s.enabled = enabled_->isChecked();
  s.port = port_->value();
  s.network = network_->isChecked();
  s.key = key_;
  s.certFile = Std(certFile_->text());
  s.keyFile = Std(keyFile_->text());
  return SanitisedWebSettings(s);
}

QString WebViewDialog::LinkText() const { return link_->text(); }

void WebViewDialog::ShowLink() {
  const WebSettings s = Result();
  const bool network = s.network;
  keyBox_->setVisible(network);
  // With local access the host list is ignored and the link always points at 127.0.0.1.
  const std::string host = network ? Std(host_->currentText()) : std::string("127.0.0.1");
  const std::string link = WebPageLink(s, host);
  link_->setText(Qs(link));
  // The QR code is drawn only for network access; a local link gets an empty pixmap.
  qr_->setPixmap(network ? QrPixmap(link) : QPixmap());
  // Resizes the dialog to fit as the key box appears or hides and the link's length changes.
  adjustSize();
}

}  // namespace kolvat
