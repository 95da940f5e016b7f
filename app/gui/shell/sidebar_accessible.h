#pragma once
// The sidebar's sections as screen readers hear them: each group of rows is a list named by its caption, and each
// row one of its items, selectable and selected while its section is shown, with its count as its description and
// its shortcut as its key. A reader's press chooses a row as a click does. (As a checkable button, Qt's default, a row
// was heard as a check box checked or not.) The collapsed sidebar's phone tile stands in the place of the phone card,
// which has nothing to say then.
#include <QWidget>

namespace quillo {

// Holds one group's rows; read as a list named by the group's caption.
class SidebarSectionList final : public QWidget {
    Q_OBJECT

public:
    explicit SidebarSectionList(const QString& caption, QWidget* parent = nullptr);
    QString caption() const { return m_caption; }

private:
    QString m_caption;
};

// Lets readers hear the sidebar's lists and rows so; each calls it as it is made, and calling it again changes
// nothing.
void readSidebarSections();

// Tells readers that a row was selected or left.
void announceSelection(QWidget* row);

} // namespace quillo
