// The About dialog's controls at their dialog-unit places.
#include "ui/about_box.h"

#include <QLabel>
#include <QPushButton>

#include "ui/artwork.h"
#include "ui/dialog_units.h"
#include "ui/texts.h"

namespace trellan {

namespace {

// The icon control shows the 32 x 32 program icon from its top left corner.
constexpr int kIconPixels = 32;

}  // namespace

// The dialog owns the controls as their parent and deletes them with itself. No layout places
// them, so the fixed size is what keeps every rectangle below in view.
AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      icon_(new QLabel(this)),
      version_(new QLabel(QString::fromUtf8(texts::kAboutVersion), this)),
      description_(new QLabel(QString::fromUtf8(texts::kAboutDescription), this)),
      ok_(new QPushButton(QString::fromUtf8(texts::kAboutOk), this)) {
  setWindowTitle(QString::fromUtf8(texts::kAboutCaption));
  setModal(true);
  // Must come before the base units are measured, since they are taken from this font. The child
  // controls inherit it too, so texts and rectangles scale together.
  setFont(DialogFont());
  const DialogBaseUnits base = BaseUnitsOf(font());
  setFixedSize(DialogRect(base, 0, 0, 219, 218).size());

  icon_->setPixmap(ProgramIcon().pixmap(kIconPixels, kIconPixels));
  // Only the corner is in dialog units; the size stays in pixels to match the pixmap, whatever the
  // font measures.
  icon_->setGeometry(
      QRect(DialogRect(base, 98, 20, 20, 20).topLeft(), QSize(kIconPixels, kIconPixels)));
  version_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  version_->setGeometry(DialogRect(base, 47, 54, 123, 16));
  description_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  description_->setWordWrap(true);
  description_->setGeometry(DialogRect(base, 33, 79, 152, 99));
  // Return then closes the dialog as a click does.
  ok_->setDefault(true);
  ok_->setGeometry(DialogRect(base, 92, 186, 32, 14));
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace trellan
