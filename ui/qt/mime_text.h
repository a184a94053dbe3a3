// Text that another program offers (the clipboard, the selection, a drop),
// taken without trusting the offer.
#ifndef PRYZMOL_UI_QT_MIME_TEXT_H_
#define PRYZMOL_UI_QT_MIME_TEXT_H_

#include <QString>
#include <optional>

class QMimeData;

namespace pryzmol::ui::qt {

// Whether `mime` offers plain text that is not a list of files. Looks at the
// offered formats and the file list only, never at the text itself, so that
// a large text dragged over the text box is not fetched at every move.
bool OffersPlainText(const QMimeData* mime);

// The offered text exactly as its owner gives it, or nothing when there is
// no offer, no text, only files, an empty text, or an owner that does not
// answer in time. The pointer shows that the program is busy meanwhile.
std::optional<QString> PlainTextOf(const QMimeData* mime);

}  // namespace pryzmol::ui::qt

#endif  // PRYZMOL_UI_QT_MIME_TEXT_H_
