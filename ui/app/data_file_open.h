#pragma once

#include <string>

class QWidget;

namespace kolvat {

class CKolvatDoc;
class DataFileWindow;
class UserInterface;

// "Открыть файл данных...": asks for a recorded data file and shows it in a viewer window of its
// own. Null when the user cancelled or the file cannot be shown (the user has been told). The
// dialog opens where the last file shown was; the document keeps that folder.
DataFileWindow* OpenDataFileViewer(CKolvatDoc& doc, UserInterface& ui, QWidget* parent);

// Loads path with a progress bar and a Cancel button, and shows it. The file is read on a thread
// of its own: the main window goes on ticking meanwhile.
DataFileWindow* ShowDataFile(const std::string& path, const CKolvatDoc& doc, UserInterface& ui, QWidget* parent);

}  // namespace kolvat
