// The link monitor's find bar: a text found in the visible rows' kind,
// verdict, route, meaning or bytes, next and previous going round, and a
// jump to the first row at or after a time (ms since Connect, or since the
// trace's origin).
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zeph::host {

class MonitorModel;

class MonitorFindBar : public QWidget {
    Q_OBJECT
  public:
    MonitorFindBar(MonitorModel* model, QTableView* table, QWidget* parent);

    QLineEdit* FindEdit;
    QPushButton* NextButton;
    QPushButton* PreviousButton;
    QLineEdit* JumpEdit;
    QLabel* Status;

    // Selects the next (or previous) visible row that matches, from the
    // current row; false, said in Status, when none does.
    bool FindNext(bool forward);
    // Selects the first visible row at or after the time in JumpEdit.
    bool Jump();
    // Puts the cursor in the find field.
    void FocusFind();

  signals:
    // A row has been selected by a find or a jump: the view should stay there.
    void Moved();

  private:
    void Select(int row);
    MonitorModel* model_;
    QTableView* table_;
};

} // namespace zeph::host
