#pragma once

class ListGrid;
class QWidget;

// Writes a grid's columns and all its rows to a file the operator names, in the format of the
// chosen filter entry (.xls, .txt, .csv, .htm or .rtf), asking before it replaces a file, and
// then opens the file's folder.
void ExportGridEhToFile(ListGrid *grid, QWidget *owner);
