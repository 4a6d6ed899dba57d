#pragma once

#include <QIcon>
#include <QWidget>

// The product banner at the top of the main window ("Image1"), drawn at the width it is given and
// keeping its proportions (654 x 72), and the notification-area icon. Artwork of the product: any
// picture may stand in. UI thread.
class TBanner : public QWidget {
  public:
    explicit TBanner(QWidget* pai);
    QSize sizeHint() const override { return {654, 72}; }

    static QIcon IconeBandeja();

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};
