#pragma once

#include <QListView>

// The media code list. Like the platform's list boxes, the first arrow key in a list with
// nothing selected selects the entry that has the focus rectangle (the first one), where
// Qt's view would move past it.
class CodeList : public QListView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CodeList)

public:
    explicit CodeList(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
