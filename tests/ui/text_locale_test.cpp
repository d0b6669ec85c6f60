#include <QApplication>
#include <QtTest>

#include <clocale>
#include <cstdio>
#include <ctime>
#include <string>

#include "core/text/format.h"
#include "core/text/parse.h"

// The application object sets the process locale from the environment. Under a comma-decimal
// locale the text layer must still write and read numbers with a point.
class TextLocaleTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() {
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (numeric == nullptr || std::string(numeric).rfind("ru_RU", 0) != 0) {
      // Under ctest a missing locale fails: skipped, these tests would prove nothing.
      if (qEnvironmentVariableIntValue("KOLVAT_REQUIRE_LOCALE") != 0)
        QFAIL("locale ru_RU.UTF-8 is not installed (KOLVAT_REQUIRE_LOCALE is set)");
      QSKIP("locale ru_RU.UTF-8 is not installed");
    }
    char plain[32];
    std::snprintf(plain, sizeof plain, "%g", 78.25);
    QCOMPARE(QString::fromLatin1(plain), QStringLiteral("78,25"));  // the locale really is in force
  }

  void formatWritesAPoint() {
    QCOMPARE(QString::fromStdString(kolvat::Format("%8.4g", 78.25)), QStringLiteral("   78.25"));
    QCOMPARE(QString::fromStdString(kolvat::Format("%8.4g\t%f", 0.0625, 1.5)), QStringLiteral("  0.0625\t1.500000"));
  }

  void parseReadsAPoint() {
    QCOMPARE(kolvat::ParseDecimal("0.5"), 0.5);
    QCOMPARE(kolvat::ParseDecimal("0,5"), 0.0);
  }

  void formatTimeIsUnaffected() {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 31;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 58;
    QCOMPARE(QString::fromStdString(kolvat::FormatTime("%d.%m.%Y %H:%M:%S", t)), QStringLiteral("31.12.2024 23:59:58"));
  }
};

int main(int argc, char* argv[]) {
  // Must be in the environment before the application object reads it.
  qputenv("LC_ALL", "ru_RU.UTF-8");
  QApplication app(argc, argv);
  TextLocaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "text_locale_test.moc"
