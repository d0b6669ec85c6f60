/*
 * Tests the QSettings-backed store that the document saves to and loads from. A full setting set
 * is written to an INI file, checked as raw text and as keys, and must come back identical after a
 * reload. Hand-edited values must read as int, string or binary the same way the in-memory test
 * store reads them. A damaged file must load what it can and save a clean file, and a path that
 * cannot be written must fail the save. Every reload goes through Restarted, so the file is parsed
 * from its text rather than taken from QSettings' cache.
 */
#include <QtTest>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <climits>
#include <optional>

#include "core/doc/kolvat_doc.h"
#include "core/doc/settings_store.h"
#include "tests/support/doc_fakes.h"
#include "tests/support/memory_settings.h"
#include "tests/support/settings_samples.h"
#include "ui/platform/qt_settings_backend.h"

using kolvat::CKolvatDoc;
using kolvat::QtSettingsBackend;
using kolvat::ScrollInfo;
using kolvat::test::MemorySettings;
using kolvat::test::ScrambleSettings;
using kolvat::test::SettingsDump;

namespace {

void WriteText(const QString& path, const QByteArray& text) {
  QFile f(path);
  // QVERIFY and QCOMPARE return only from this helper, so a failed write is recorded but the
  // caller goes on.
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(text), text.size());
}

QByteArray ReadText(const QString& path) {
  QFile f(path);
  // An unreadable file yields empty bytes, so the startsWith check that follows fails and prints
  // the text.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// QSettings keeps what it wrote in a process-wide cache; a copy under a new name is parsed from
// its text, as at the next start of the program.
QString Restarted(const QString& path) {
  // The counter makes every copy name unique within the process (".restart1.ini", ".restart2.ini",
  // …), so no copy can hit a name QSettings has already cached.
  static int n = 0;
  const QString copy = path + QStringLiteral(".restart%1.ini").arg(++n);
  // A failed copy only warns; the returned path then holds nothing, and the loads that follow
  // fail.
  if (!QFile::copy(path, copy)) qWarning("cannot copy %s", qPrintable(path));
  return copy;
}

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

class QtSettingsTest : public QObject {
  Q_OBJECT
private slots:
  void everySettingSurvivesTheIniFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Kolvat1.ini"));
    kolvat::test::DocRig rig;
    std::string saved;
    {
      QtSettingsBackend store(path, QSettings::IniFormat);
      auto doc = rig.MakeDoc(store);
      ScrambleSettings(*doc);
      // saved is the dump taken right after saving; the reload at the end must reproduce it
      // character for character.
      QCOMPARE(doc->SaveSettings(kolvat::kSaveAllSettings), 1);
      saved = SettingsDump(*doc);
    }
    const QString text = QString::fromUtf8(ReadText(path));
    QVERIFY2(text.startsWith(QStringLiteral("[Settings]\n")), qPrintable(text));
    // The expected lines show how the INI file is encoded: brackets in key names are written as
    // %5B/%5D, a string with leading blanks is quoted, and binary values are written as
    // @ByteArray(...).
    for (const char* line : {"ParamName05=Имя №5\n", "LogInpStateBmp%5B0%5D%5B3%5D=-100\n",
                             "YMin%5B01%5D=\"   -1.75\"\n", "TextColor=-2130771713\n", "MarkColor=1193046\n",
                             "GraphShowStr%5B03%5D=@ByteArray(\\x1a\\0\\0\\0\\x1\\0\\0\\0)\n"})
      QVERIFY2(text.contains(QString::fromUtf8(line)), line);

    const QString again = Restarted(path);
    QSettings raw(again, QSettings::IniFormat);
    raw.beginGroup(QStringLiteral("Settings"));
    const QStringList keys = raw.childKeys();
    // The exact key count makes any added or lost setting fail here.
    QCOMPARE(keys.size(), 198);
    // childKeys() returns names with the %5B/%5D escapes undone.
    QVERIFY(keys.contains(QStringLiteral("YMin[00]")));
    QVERIFY(keys.contains(QStringLiteral("LogInpStateBmp[0][1]")));
    // The quoted number comes back as a string, not as a number.
    QCOMPARE(raw.value(QStringLiteral("YMin[01]")).typeId(), QMetaType::QString);

    QtSettingsBackend store(again, QSettings::IniFormat);
    auto doc = rig.MakeDoc(store);
    QCOMPARE(doc->LoadSettings(), 1);
    QCOMPARE(Text(SettingsDump(*doc)), Text(saved));
  }

  // How one stored text reads as each value type; a null expectation is "absent".
  void typedReadsOfHandEditedValues_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QVariant>("asInt");
    QTest::addColumn<QVariant>("asString");
    QTest::addColumn<int>("binaryLength");  // -1 absent
    const QVariant none;
    QTest::newRow("integer") << QByteArray("12") << QVariant(12) << QVariant("12") << -1;
    QTest::newRow("negative") << QByteArray("-7") << QVariant(-7) << QVariant("-7") << -1;
    QTest::newRow("lowest") << QByteArray("-2147483648") << QVariant(INT_MIN) << QVariant("-2147483648") << -1;
    // 99999999999 does not fit in int32, so the int read is absent while the string read still
    // works.
    QTest::newRow("too big") << QByteArray("99999999999") << none << QVariant("99999999999") << -1;
    QTest::newRow("trailing text") << QByteArray("12abc") << none << QVariant("12abc") << -1;
    QTest::newRow("fraction") << QByteArray("3.5") << none << QVariant("3.5") << -1;
    QTest::newRow("hex") << QByteArray("0x10") << none << QVariant("0x10") << -1;
    QTest::newRow("empty") << QByteArray("") << none << QVariant("") << -1;
    QTest::newRow("quoted blanks") << QByteArray("\"   123.5\"") << none << QVariant("   123.5") << -1;
    // An unquoted comma makes QSettings read a list, which neither the int read nor the string
    // read accepts.
    QTest::newRow("unquoted comma") << QByteArray("a, b") << none << none << -1;
    QTest::newRow("quoted comma") << QByteArray("\"a, b\"") << none << QVariant("a, b") << -1;
    QTest::newRow("binary") << QByteArray("@ByteArray(abcd)") << none << none << 4;
    QTest::newRow("binary digits") << QByteArray("@ByteArray(1234)") << none << none << 4;
    QTest::newRow("cyrillic") << QByteArray("Тбака") << none << QVariant("Тбака") << -1;
    // The int read trims blanks and accepts a leading plus; the string read keeps the blanks.
    QTest::newRow("blanks and sign") << QByteArray("\" +12 \"") << QVariant(12) << QVariant(" +12 ") << -1;
    QTest::newRow("sign alone") << QByteArray("-") << none << QVariant("-") << -1;
  }
  void typedReadsOfHandEditedValues() {
    QFETCH(QByteArray, stored);
    QFETCH(QVariant, asInt);
    QFETCH(QVariant, asString);
    QFETCH(int, binaryLength);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hand.ini"));
    // The key is written without escapes; the reads below still find "Key[01]" in it.
    WriteText(path, "[Settings]\nKey[01]=" + stored + "\n");
    QtSettingsBackend store(path, QSettings::IniFormat);

    const std::optional<std::int32_t> n = store.ReadInt("Settings", "Key[01]");
    QCOMPARE(n.has_value(), !asInt.isNull());
    if (n) QCOMPARE(*n, asInt.toInt());
    const std::optional<std::string> s = store.ReadString("Settings", "Key[01]");
    QCOMPARE(s.has_value(), !asString.isNull());
    if (s) QCOMPARE(Text(*s), asString.toString());
    const auto b = store.ReadBinary("Settings", "Key[01]");
    QCOMPARE(b ? static_cast<int>(b->size()) : -1, binaryLength);

    QVERIFY(!store.ReadInt("Settings", "Other"));
    QVERIFY(!store.ReadString("Settings", "Other"));
    // The same key under another group is absent: groups are kept apart.
    QVERIFY(!store.ReadInt("RS-232", "Key[01]"));

    // The core tests' in-memory store, holding the value as Qt typed it, reads it the same way.
    const QVariant raw = store.Settings().value(QStringLiteral("Settings/Key[01]"));
    MemorySettings memory;
    if (raw.typeId() == QMetaType::QString) {
      memory.values["Settings/Key[01]"] = raw.toString().toStdString();
    } else if (raw.typeId() == QMetaType::QByteArray) {
      const QByteArray bytes = raw.toByteArray();
      memory.values["Settings/Key[01]"] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    } else {
      // Only the unquoted-comma row reaches here; it has already checked the Qt store above.
      return;  // a list has no in-memory form
    }
    // std::optional equality checks both presence and value, so one comparison covers both.
    QVERIFY(memory.ReadInt("Settings", "Key[01]") == n);
    QVERIFY(memory.ReadString("Settings", "Key[01]") == s);
    QVERIFY(memory.ReadBinary("Settings", "Key[01]") == b);
  }

  // Integers the program wrote read back as text too, in both stores.
  void writtenIntegersReadAsText() {
    QTemporaryDir dir;
    QtSettingsBackend store(dir.filePath(QStringLiteral("w.ini")), QSettings::IniFormat);
    MemorySettings memory;
    for (kolvat::SettingsBackend* backend :
         {static_cast<kolvat::SettingsBackend*>(&store), static_cast<kolvat::SettingsBackend*>(&memory)}) {
      QVERIFY(backend->WriteInt("Settings", "A", -7));
      QVERIFY(backend->ReadString("Settings", "A") == std::optional<std::string>("-7"));
      QVERIFY(backend->ReadInt("Settings", "A") == std::optional<std::int32_t>(-7));
      // A written integer is never readable as binary.
      QVERIFY(!backend->ReadBinary("Settings", "A"));
    }
  }

  // A file with garbage lines, wrong types and values out of range: the document loads what it
  // can, defaults the rest, and saving rewrites a clean file.
  void handEditedFileLoadsAndCanBeSavedAgain() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kolvat1.ini"));
    // The lines, in order: a cyrillic name, an empty name, ints with trailing text, a fraction and
    // an overflow, extreme and out-of-range numbers, a line with no '=', binary where a number
    // belongs, a short binary, a quoted number, a comma list, unescaped keys, a hex color, a
    // broken group header, and a key placed after that header.
    WriteText(path,
              "[Settings]\n"
              "ParamName00=Куб\n"
              "ParamName01=\n"
              "ParamUse00=12abc\n"
              "ParamUse01=3.5\n"
              "ParamUse03=99999999999\n"
              "ColumnParamNum00=-2147483648\n"
              "ColumnParamNum01=99\n"
              "ViewParamsNum0=-1\n"
              "ViewParamsNum1=12\n"
              "this line has no value\n"
              "MaxNumPnt=@ByteArray(1234)\n"
              "HScrollInfo=garbage\n"
              "VScrollInfo%5B00%5D=@ByteArray(short)\n"
              "GraphShowStr%5B00%5D=@ByteArray(\\x1\\0\\0\\0\\0\\0\\0\\0)\n"
              "YMin%5B00%5D=abc\n"
              "YMax%5B00%5D=1,5\n"
              "YMax[01]=\"  -2.5e1\"\n"
              "LogInpStateBmp[0][0]=300\n"
              "GridColor=0xFF\n"
              "TextColor=255\n"
              "[broken\n"
              "PenWidth%5B00%5D=9\n");
    kolvat::test::DocRig rig;
    QtSettingsBackend store(path, QSettings::IniFormat);
    auto doc = rig.MakeDoc(store);
    // 0 reports that at least one setting could not be read as stored and was defaulted; the rest
    // are still loaded.
    QCOMPARE(doc->LoadSettings(), 0);
    QCOMPARE(Text(doc->Names.ParamName[0]), QStringLiteral("Куб"));
    QCOMPARE(Text(doc->Names.ParamName[1]), QStringLiteral("Тдефл"));
    QCOMPARE(doc->Columns.ParamUse[0], 0);
    QCOMPARE(doc->Columns.ParamUse[1], 1);
    QCOMPARE(doc->Columns.ParamUse[3], 1);
    QCOMPARE(doc->Columns.ColumnParamNum[0], INT_MIN);
    QCOMPARE(doc->Columns.ColumnParamNum[1], 99);
    // -1 falls back to 0 while 12 is kept, so this setting is range-checked and not just parsed.
    QCOMPARE(doc->Panel.ViewParamsNum[0], 0);
    QCOMPARE(doc->Panel.ViewParamsNum[1], 12);
    QCOMPARE(doc->Graphs.MaxNumPnt, 10000);
    QVERIFY(doc->Graphs.HScrollInfo == (ScrollInfo{28, 0x17, 0, 10000, 1000, 0, 1000}));
    QVERIFY(doc->Graphs.VScrollInfo[0] == (ScrollInfo{28, 0x17, 0, 10000, 1000, 9000, 100}));
    QCOMPARE(doc->Graphs.GraphShowStr[0].Param, 1);
    QCOMPARE(doc->Graphs.GraphShowStr[0].Shown, 0);
    QCOMPARE(doc->Graphs.YMin[0], 0.0);
    QCOMPARE(doc->Graphs.YMax[0], 100.0);
    // The unescaped, quoted "  -2.5e1" is parsed as a double with exponent, giving -25.
    QCOMPARE(doc->Graphs.YMax[1], -25.0);
    QCOMPARE(int(doc->LogInpColours.LogInpStateBmp[0][0]), 44);
    // "0xFF" is not accepted as a color, so the default stays, while a plain 255 is kept.
    QCOMPARE(doc->Graphs.GridColor, 0x808080u);
    QCOMPARE(doc->Graphs.TextColor, 255u);
    QCOMPARE(doc->Graphs.PenWidth[0], 1);  // under the broken group, not under "Settings"

    // QSettings marks the file with FormatError; even so, saving succeeds and the reload below
    // returns 1.
    QCOMPARE(store.Settings().status(), QSettings::FormatError);
    QCOMPARE(doc->SaveSettings(kolvat::kSaveAllSettings), 1);
    const std::string saved = SettingsDump(*doc);
    QtSettingsBackend again(Restarted(path), QSettings::IniFormat);
    auto restarted = rig.MakeDoc(again);
    QCOMPARE(restarted->LoadSettings(), 1);
    QCOMPARE(Text(SettingsDump(*restarted)), Text(saved));
  }

  void aFileThatCannotBeWrittenFailsTheSave() {
    QTemporaryDir dir;
    // A plain file named "plain" makes the store's folder impossible to create, so every write
    // fails.
    WriteText(dir.filePath(QStringLiteral("plain")), "not a folder");
    QtSettingsBackend store(dir.filePath(QStringLiteral("plain/Kolvat1.ini")), QSettings::IniFormat);
    kolvat::test::DocRig rig;
    auto doc = rig.MakeDoc(store);
    // With nothing to read, loading returns 0 and the defaults stay.
    QCOMPARE(doc->LoadSettings(), 0);
    QCOMPARE(doc->Graphs.MaxNumPnt, 10000);
    QCOMPARE(doc->SaveSettings(kolvat::kSaveParamNames), 0);
    QVERIFY(!store.WriteInt("RS-232", "BaudRate", 9600));
  }

  void theProgramsStoreIsVelmarskKolvat1() {
    // With no path given, the store uses the organization and application names; on Linux the
    // native format places the file under Velmarsk/Kolvat1.conf.
    QtSettingsBackend store;
    QCOMPARE(store.Settings().organizationName(), QStringLiteral("Velmarsk"));
    QCOMPARE(store.Settings().applicationName(), QStringLiteral("Kolvat1"));
    QVERIFY2(store.Settings().fileName().endsWith(QStringLiteral("/Velmarsk/Kolvat1.conf")),
             qPrintable(store.Settings().fileName()));
  }
};

// QTEST_GUILESS_MAIN creates only a core application: these tests use no widgets.
QTEST_GUILESS_MAIN(QtSettingsTest)
#include "qt_settings_test.moc"
