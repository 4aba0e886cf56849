// A frame whose caption sits on its top edge, so that children placed 240 twips down stand
// just inside the line, not across it.
#pragma once

#include <QGroupBox>

namespace qevxml {

class CaptionFrame : public QGroupBox {
    Q_OBJECT

  public:
    CaptionFrame(const QString& caption, QWidget* parent);

    // The room the caption takes from the frame's left edge, to check that it fits.
    int CaptionExtent() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace qevxml
