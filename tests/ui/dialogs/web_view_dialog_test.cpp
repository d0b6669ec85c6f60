#include <QtTest>

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <string>

#include "tests/support/doc_fakes.h"
#include "ui/dialogs/web_view_dialog.h"

using kolvat::WebSettings;
using kolvat::WebViewDialog;

class WebViewDialogTest : public QObject {
  Q_OBJECT
private slots:
  // On the network the link carries the key and the QR code shows it; "Новый ключ" replaces the
  // key through the service at once and the link follows.
  void linkQrAndNewKey() {
    kolvat::test::FakeUi ui;
    WebSettings s;
    s.enabled = true;
    s.network = true;
    s.port = 8123;
    s.key = "00112233445566778899aabbccddeeff";
    int replaced = 0;
    const std::string fresh = "ffeeddccbbaa99887766554433221100";
    WebViewDialog dialog(
        s, "Веб-просмотр: порт 8123, сеть", {"192.0.2.7"},
        [&] {
          ++replaced;
          return fresh;
        },
        ui);
    dialog.show();
    QCOMPARE(dialog.LinkText(), QStringLiteral("http://192.0.2.7:8123/?k=00112233445566778899aabbccddeeff"));
    auto* qr = dialog.findChild<QLabel*>(QStringLiteral("WebQr"));
    QVERIFY(qr != nullptr);
    QVERIFY(!qr->pixmap().isNull());
    if (const QByteArray dir = qgetenv("KOLVAT_WEB_SHOTS"); !dir.isEmpty())
      dialog.grab().save(QString::fromUtf8(dir) + QStringLiteral("/33-dialog.png"));

    dialog.findChild<QPushButton*>(QStringLiteral("WebNewKey"))->click();
    QCOMPARE(replaced, 1);
    QCOMPARE(dialog.LinkText(), QStringLiteral("http://192.0.2.7:8123/?k=ffeeddccbbaa99887766554433221100"));
    QCOMPARE(dialog.Result().key, fresh);

    // This computer only: the local link, no key, no code.
    const auto radios = dialog.findChildren<QRadioButton*>();
    for (QRadioButton* r : radios)
      if (r->text().contains(QStringLiteral("127.0.0.1"))) r->setChecked(true);
    QCOMPARE(dialog.LinkText(), QStringLiteral("http://127.0.0.1:8123/"));
    QVERIFY(!dialog.Result().network);
    QVERIFY(qr->pixmap().isNull());
  }
};

QTEST_MAIN(WebViewDialogTest)
#include "web_view_dialog_test.moc"
