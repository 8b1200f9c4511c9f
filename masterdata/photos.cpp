/*
 * Gives the goods editor its picture as JPEG bytes, from the photo window or from a chosen file,
 * with each failure ending in an empty array. ChoosePhoto records the chosen path in
 * PhotoSourceFile before handing it to ReencodePhoto, and reports a failed read itself.
 */
#include "photos.h"

#include "xpp.h"

#include "core/dbware.h"
#include "platform/image/imageprocessing.h"
#include "platform/image/picturefile.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/prompt.h"

QByteArray TakePhoto(QWidget *parent)
{
    TFormxpp window(parent);
    // Only a modal result of 6 counts as a confirmed snapshot; any other result gives an empty
    // array.
    if (Prompt::execModal(&window) != 6)
        return {};
    return window.picture();
}

QByteArray ChoosePhoto(QWidget *parent)
{
    const FileDialogs::SaveRequest pictures{
        .filter = QStringLiteral("All (*.jpg;*.jpeg;*.bmp;*.png)|*.jpg;*.jpeg;*.bmp;*.png|JPEG "
                                 "Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps "
                                 "(*.bmp)|*.bmp|Png(*.png)|*.png")};
    const QString file = FileDialogs::open(parent, pictures).fileName;
    if (file.isEmpty())
        return {};
    // The path is recorded even when re-encoding then fails.
    PhotoSourceFile = file;
    QString error;
    const QByteArray jpeg = ReencodePhoto(file, &error);
    if (jpeg.isEmpty())
        Prompt::message(QStringLiteral("图片读取失败：") + error);
    return jpeg;
}

QByteArray ReencodePhoto(const QString &sourceFile, QString *error)
{
    QImage image = PictureFile::read(sourceFile, error);
    if (image.isNull())
        return {};
    image = ImageProcessing::resample(image, image.size(), 0);
    const QByteArray jpeg = PictureFile::jpeg(image, 95, 150);
    // error is written here without a check, so every caller must pass a valid pointer.
    if (jpeg.isEmpty())
        *error = QStringLiteral("JPEG编码失败");
    return jpeg;
}
