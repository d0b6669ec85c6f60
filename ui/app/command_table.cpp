/*
 * Holds each command once, with its menu text, highlight prompt, shortcuts and whether it toggles;
 * menu layouts, the menu bar and the main tool bar name commands only by id. Callers find a
 * command's text through FindCommand and build menus from MenuBar and the tool bar from
 * MainToolBarButtons. kSeparator is 0 and every command id in the header is nonzero, so a
 * separator never matches a command. All the spans handed out point at constexpr arrays with
 * static storage, so they stay valid for the whole run.
 */
#include "ui/app/command_table.h"

#include <array>

namespace kolvat {

namespace {

using namespace cmd;

// kNextPane and kPrevPane stand in no layout below; only their shortcuts reach them. Shortcuts are
// split on ";", so "Ctrl+C;Ctrl+Ins" gives two keys for kCopy. The last field marks toggles: kGrid
// is checkable while kAutoScaleY, a one-shot action, is not. kRecentFile has the only row of the
// recent-file ids, and kMonitoring takes its text from kMonitoringStartText so the two cannot
// differ.
constexpr Command kCommands[] = {
    {kNew, "&New", "Create a new document", "Ctrl+N", false},
    {kOpen, "&Open...", "Open an existing document", "Ctrl+O", false},
    {kSave, "&Save", "Save the active document", "Ctrl+S", false},
    {kSaveAs, "Save &As...", "Save the active document with a new name", "", false},
    {kPrint, "&Print...", "Print the active document", "Ctrl+P", false},
    {kPrintPreview, "Print Pre&view", "Display full pages", "", false},
    {kPrintSetup, "P&rint Setup...", "Change the printer and printing options", "", false},
    {kRecentFile, "Recent File", "Open this document", "", false},
    {kExit, "E&xit", "Quit the application", "", false},
    {kUndo, "&Undo", "Undo the last action", "Ctrl+Z;Alt+Backspace", false},
    {kCut, "Cu&t", "Cut the selection and put it on the Clipboard", "Ctrl+X;Shift+Del", false},
    {kCopy, "&Copy", "Copy the selection and put it on the Clipboard", "Ctrl+C;Ctrl+Ins", false},
    {kPaste, "&Paste", "Insert Clipboard contents", "Ctrl+V;Shift+Ins", false},
    {kViewToolbar, "&Toolbar", "Show or hide the toolbar", "", true},
    {kViewStatusBar, "&Status Bar", "Show or hide the status bar", "", true},
    {kSplit, "S&plit", "Move the splitter bars with the arrow keys; Enter keeps, Escape undoes", "", false},
    {kAbout, "&About Kolvat1...", "Display program information, version number and copyright", "", false},
    {kNextPane, "Next Pane", "Switch to the next window pane", "F6", false},
    {kPrevPane, "Previous Pane", "Switch back to the previous window pane", "Shift+F6", false},
    {kSetCom, "SetCom", "Установка параметров COM-порта", "", false},
    {kTestRs, "Test RS", "Test RS", "", false},
    {kTestReadCurData, "ReadCurData", "ReadCurData", "", false},
    {kTestRdCurRegimData, "RdCurRegimData", "RdCurRegimData", "", false},
    {kTestRdEepRegNum, "RdEepRegNum", "RdEepRegNum", "", false},
    {kTestRdEepParams, "RdEepRarams", "RdEepRarams", "", false},
    {kModelStates, "Аварии и сигналы модели...", "Аварии и сигналы, которые сообщает встроенная модель блока", "",
     false},
    {kModelLinkFaults, "Отказы связи модели...", "Операции связи, которые встроенная модель блока не выполняет", "",
     false},
    {kRegimeSettings, "Уст.Режимов", "Усановки параметров режимов работы", "", false},
    {kReadAll, "Считать все из блока", "Считать все из блока", "", false},
    {kReadData, "Чтение данных из блока", "Чтение данных из блока", "", false},
    {kReadParams, "Чтение текущих параметров блока", "Чтение текущих параметров блока", "", false},
    {kReadRegimParams, "Чтение текущего режима блока", "Чтение текущего режима блока", "", false},
    {kWriteParams, "Запись параметров в блок", "Запись параметров в блок", "", false},
    {kWriteRegim, "Запись режимов в блок", "Запись режимов в блок", "", false},
    {kAdcSettings, "Уст.АЦП", "Установка параметров АЦП", "", false},
    {kNamesSettings, "Уст.Имен", "Установка длинных имен параметров", "", false},
    {kColumnSettings, "Уст.Колонок", "Установка колонок данных", "", false},
    {kViewParamsSettings, "Уст. Вывод.Парам", "Установка выводимых параметров", "", false},
    {kResetData, "СбросДанных", "СбросДанных", "", false},
    {kKeepEndVisible, "Видеть Конец Списка", "Видеть Конец Списка", "", true},
    {kMonitoring, kMonitoringStartText, "Включение/отключение накопления данных", "", false},
    {kCommandLog, "Лог команд", "Лог команд", "", true},
    {kExtendedRecording, "Расшир.запись данных", "Расширенная запись данных", "", true},
    {kGraphSettings, "УпрГраф", "Настройки Графиков", "", false},
    {kGrid, "Вкл/Откл вывода сетки", "Вкл/Откл вывода сетки", "", true},
    {kZoomInX, "Расширить по X", "Расширить по X", "", false},
    {kZoomOutX, "Сжать по X", "Сжать по X", "", false},
    {kZoomInY, "Растянуть по Y", "Растянуть по Y", "", false},
    {kZoomOutY, "Сжать по Y", "Сжать по Y", "", false},
    {kAutoScaleX, "Автомасштабирование по X", "Автомасштабирование по X", "", true},
    {kAutoShiftX, "Автоматический сдвиг по X", "Автоматический сдвиг по X", "", true},
    {kAutoScaleY, "Автомасштабирование выбранного графика по Y", "Автомасштабирование выбранного графика по Y", "",
     false},
    {kSoundOnLinkError, "Разреш звук.сигн. при ошибке связи", "Разрешение звук. сигнала при ошибке связи", "", true},
    {kCommandMarks, "Метки команд", "Показывать на графиках команды из лога команд", "", true},
    {kSaveRegimesToFile, "Сохранить режимы в файл...",
     "Сохранение режимов, рабочего режима и параметров блока в текстовый файл", "", false},
    {kLoadRegimesFromFile, "Загрузить режимы из файла...",
     "Запись в блок того, чем текстовый файл режимов отличается от блока", "", false},
    {kOpenDataFile, "Открыть файл данных...", "Просмотр записанного файла данных: таблица и графики в отдельном окне",
     "", false},
    {kAlarmJournal, "Журнал аварий и сигналов", "Журнал аварий и сигналов: что возникало и снималось, с квитированием",
     "", false},
    {kAlarmSound, "Звук при аварии", "Звуковой сигнал при новой аварии", "", true},
    {kSaveGraphImage, "Сохранить график как изображение...",
     "Запись графиков, как они показаны, с легендой в файл PNG или PDF", "", false},
    {kCopyGraphImage, "Копировать график", "Копирование графиков, как они показаны, с легендой в буфер обмена",
     "Ctrl+Shift+C", false},
    {kHoverValues, "Значения под курсором",
     "Показывать рядом с курсором значения всех графиков (также при нажатой Shift)", "", true},
    {kMqttSettings, "Публикация MQTT...", "Публикация данных колонны по MQTT для других программ завода", "", false},
    {kResumeWithoutAsking, "При запуске возобновлять без вопроса",
     "После сбоя или отключения питания возобновлять мониторинг, запись и лог команд без вопроса", "", true},
    {kWebView, "Веб-просмотр...", "Просмотр колонны в браузере телефона или планшета: значения, аварии, тренды", "",
     false},
};

// Separators split the file menu into four groups: document, printing, the recent-file entry,
// exit.
constexpr int kFileMenu[] = {kNew,          kOpen,       kSave,      kSaveAs,     kSeparator, kPrint,
                             kPrintPreview, kPrintSetup, kSeparator, kRecentFile, kSeparator, kExit};
constexpr int kEditMenu[] = {kUndo, kSeparator, kCut, kCopy, kPaste};
// Splitting comes before the separator, with the three document-view toggles after it.
constexpr int kViewMenu[] = {kViewToolbar,    kViewStatusBar, kSplit,      kSeparator,
                             kKeepEndVisible, kCommandMarks,  kHoverValues};
// kAlarmJournal is here and on the main tool bar too; a command may sit in several layouts.
constexpr int kServiceMenu[] = {
    kSaveRegimesToFile, kLoadRegimesFromFile, kOpenDataFile, kSaveGraphImage, kCopyGraphImage,
    kSeparator,         kAlarmJournal,        kSeparator,    kMqttSettings,   kWebView};
constexpr int kHelpMenu[] = {kAbout};
constexpr int kSetComBar[] = {kSetCom};
// The controller-model commands follow the link tests after a separator.
constexpr int kTestMenu[] = {kTestRs,          kTestReadCurData, kTestRdCurRegimData, kTestRdEepRegNum,
                             kTestRdEepParams, kSeparator,       kModelStates,        kModelLinkFaults};
// Settings dialogs come first, then the recording and sound toggles, with no separators.
constexpr int kSettingsMenu[] = {kRegimeSettings,     kAdcSettings,        kNamesSettings,     kColumnSettings,
                                 kViewParamsSettings, kCommandLog,         kExtendedRecording, kSoundOnLinkError,
                                 kAlarmSound,         kResumeWithoutAsking};
// Each one-id array backs a command standing on the menu bar itself.
constexpr int kResetBar[] = {kResetData};
constexpr int kMonitoringBar[] = {kMonitoring};
constexpr int kGraphBar[] = {kGraphSettings};

// The bar is shown in this order; an entry with a null title is a single command between menus, so
// SetCom stands right after Help and the reset, monitoring and graph-settings commands close the
// bar.
constexpr MenuBarEntry kMenuBar[] = {
    {"&File", kFileMenu}, {"&Edit", kEditMenu},      {"&View", kViewMenu}, {"Сервис", kServiceMenu},
    {"&Help", kHelpMenu}, {nullptr, kSetComBar},     {"Test", kTestMenu},  {"УстПарам.", kSettingsMenu},
    {nullptr, kResetBar}, {nullptr, kMonitoringBar}, {nullptr, kGraphBar},
};

// Groups: document files, reads from and writes to the unit, grid and zoom, automatic scaling,
// then the alarm journal.
constexpr int kMainToolBar[] = {
    kNew,         kOpen,       kSave,       kSeparator,  kReadAll,   kReadData,    kReadParams, kReadRegimParams,
    kWriteParams, kWriteRegim, kSeparator,  kGrid,       kZoomInX,   kZoomOutX,    kZoomInY,    kZoomOutY,
    kSeparator,   kAutoScaleX, kAutoShiftX, kAutoScaleY, kSeparator, kAlarmJournal};

}  // namespace

// The array converts to a span of its whole length; no copy is made.
std::span<const Command> Commands() { return kCommands; }

// A linear scan that returns the first row with the id. The recent-file entries other than the
// first have no row: kRecentFile + 1 is 57617, which no command uses, so the result is null, as it
// is for kSeparator.
const Command* FindCommand(int id) {
  for (const Command& c : kCommands)
    if (c.id == id) return &c;
  return nullptr;
}

// Titles may be null; callers must test before using them as text.
std::span<const MenuBarEntry> MenuBar() { return kMenuBar; }

std::span<const int> MainToolBarButtons() { return kMainToolBar; }

}  // namespace kolvat
