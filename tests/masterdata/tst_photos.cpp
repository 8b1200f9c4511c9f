/*
 * Drives the photo window TFormxpp, its editor TFormtpbj and ChoosePhoto through Qt Test.
 * FakeCapture replaces the camera through CaptureDevice's factory, and a Prompt::Script records
 * message boxes and answers modal dialogs. init installs a fresh script and a factory that keeps
 * the last camera it built in m_camera, so a test can send frames to the camera the window made.
 * cleanup clears the factory, the file-dialog script and the prompt script so the next test or
 * data row starts without them. The window hands pictures back as bytes, which picture() decodes
 * before sizes and colours are compared.
 */
#include "fakecapture.h"

#include "core/dbware.h"
#include "masterdata/photos.h"
#include "masterdata/tpbj.h"
#include "masterdata/xpp.h"
#include "platform/image/capturedevice.h"
#include "platform/image/picturefile.h"
#include "platform/image/pictureview.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>

class TestPhotos : public QObject
{
    Q_OBJECT

private:
    // Collects every prompt shown and supplies answers and runModal hooks; init resets it before
    // each test.
    Prompt::Script m_script;
    // Built with the parent the factory receives, so the test does not delete it; it always points
    // at the most recently built camera.
    FakeCapture *m_camera = nullptr;
    QStringList m_noDevices;

    // Decodes the bytes the window returns. The error text is not checked, so a bad picture shows
    // up as a failed size or colour comparison.
    static QImage picture(const QByteArray &jpeg)
    {
        QString error;
        return PictureFile::fromBytes(jpeg, &error);
    }

private slots:
    void init()
    {
        // Cleared first so answers and shown boxes from an earlier test cannot leak into this one.
        m_script = {};
        Prompt::setScript(&m_script);
        // Every capture device made during the test goes through here, including the one the
        // window's constructor builds just to list devices.
        CaptureDevice::setFactory([this](QObject *parent) {
            m_camera = new FakeCapture(parent);
            return m_camera;
        });
    }

    void cleanup()
    {
        // Clearing all three hooks keeps fakes from reaching tests that did not install them.
        CaptureDevice::setFactory({});
        FileDialogs::setScript({});
        Prompt::setScript(nullptr);
    }

    // Format lines, connecting at the largest size of the chosen line, the frame that grows
    // after 1.8 s, the snapshot of the framed part, and the disconnects.
    void captureFlow()
    {
        // The constructor lists one camera and its two format lines, each shown as its smallest
        // and largest size.
        TFormxpp window;
        QCOMPARE(window.ComboBox7->count(), 1);
        QCOMPARE(window.ListBox1->count(), 2);
        QCOMPARE(window.ListBox1->item(0)->text(), QStringLiteral("YUYV 160x120 to 640x480"));
        QCOMPARE(window.ListBox1->item(1)->text(), QStringLiteral("MJPG 800x600 to 800x600"));
        QVERIFY(!m_camera->connected); // listing connects and disconnects
        QVERIFY(!window.BitBtn1->isEnabled());

        // Connecting uses the largest size of the first line, 640x480 from "YUYV 160x120 to
        // 640x480", and starts Timer4 at 1800 ms.
        window.Button6->click();
        QCOMPARE(m_camera->asked, QSize(640, 480));
        QVERIFY(window.Timer4->isActive());
        QCOMPARE(window.Timer4->interval(), 1800);
        // A frame must arrive before Button1 can shoot. The shot is cut to StartFrame, and its
        // corner red is checked to within 3 to allow for JPEG loss.
        m_camera->sendFrame();
        window.Button1->click();
        QImage shot = picture(window.picture());
        QCOMPARE(shot.size(), TFormxpp::StartFrame.size());
        QVERIFY(std::abs(qRed(shot.pixel(0, 0)) - 130) <= 3);
        QVERIFY(window.BitBtn1->isEnabled());

        // The slot is called directly instead of waiting 1.8 s. After it, the framed area is
        // WideFrame and the corner red is near 20.
        window.Timer4Timer(); // the timer's 1.8 s
        m_camera->sendFrame();
        window.Button1->click();
        shot = picture(window.picture());
        QCOMPARE(shot.size(), TFormxpp::WideFrame.size());
        QVERIFY(std::abs(qRed(shot.pixel(0, 0)) - 20) <= 3);
        // Button2 puts the selection back on StartFrame.
        window.Button2->click();
        QCOMPARE(window.ImageEnView1->selection(), TFormxpp::StartFrame);

        // Button5 must disconnect exactly once.
        const int before = m_camera->disconnects;
        window.Button5->click();
        QVERIFY(!m_camera->connected);
        QCOMPARE(m_camera->disconnects, before + 1);
        // After reconnecting, BitBtn1 accepts with result 6 and closing the window disconnects the
        // camera.
        window.Button6->click();
        window.BitBtn1->click();
        QCOMPARE(window.result(), 6);
        QVERIFY(!m_camera->connected);
    }

    // With no camera the window opens, lists nothing and says so when asked to connect; a
    // snapshot without a picture gives no picture and "确定" stays off.
    void noCamera()
    {
        // Same factory but with no device names, so nothing can be listed or connected.
        CaptureDevice::setFactory([this](QObject *parent) {
            m_camera = new FakeCapture(parent);
            m_camera->names.clear();
            return m_camera;
        });
        TFormxpp window;
        QCOMPARE(window.ComboBox7->count(), 0);
        QCOMPARE(window.ListBox1->count(), 0);
        window.Button6->click();
        QCOMPARE(m_script.lastText(), QStringLiteral("没有找到摄像头！"));
        // Without a frame, Button1 yields empty bytes and the accept button stays disabled.
        window.Button1->click();
        QVERIFY(window.picture().isEmpty());
        QVERIFY(!window.BitBtn1->isEnabled());
        // Asking to edit without a snapshot is refused with a prompt.
        window.BitBtn3->click();
        QCOMPARE(m_script.lastText(), QStringLiteral("请先拍照"));
    }

    // "返回" keeps the snapshot; "完成编辑保存" replaces it with the edited picture.
    void editing()
    {
        TFormxpp window;
        window.Button6->click();
        m_camera->sendFrame();
        window.Button1->click();
        const QByteArray taken = window.picture();
        // runModal answers the editor's exec. BitBtn10 leaves without saving, so the global
        // PhotoEditSaved stays false and the bytes are unchanged.
        m_script.runModal = [](QDialog *d) {
            auto *editor = qobject_cast<TFormtpbj *>(d);
            editor->BitBtn10->click();
            return editor->result();
        };
        window.BitBtn3->click();
        QVERIFY(!PhotoEditSaved);
        QCOMPARE(window.picture(), taken);

        QStringList seen; // what the editor showed on the way
        // The editor opens at zoom 50 and the first crop gives 40x30. Button3 restores the 230x300
        // snapshot, and the second crop gives 20x10. The slider at 80 shows in CheckBox_fit's
        // label, and BitBtn5 saves.
        m_script.runModal = [&seen](QDialog *d) -> int {
            auto *editor = qobject_cast<TFormtpbj *>(d);
            const auto size = [editor] {
                const QSize s = editor->ImageEnView1->image().size();
                return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
            };
            seen << QString::number(editor->ImageEnView1->zoom());
            editor->ImageEnView1->setSelection(QRect(10, 10, 40, 30));
            editor->Button2->click();
            seen << size();
            editor->Button3->click(); // back to the snapshot
            seen << size();
            editor->ImageEnView1->setSelection(QRect(0, 0, 20, 10));
            editor->Button2->click();
            editor->TrackBar_ImageEn_Zoom->setValue(80);
            seen << editor->CheckBox_fit->text();
            editor->BitBtn5->click();
            return editor->result();
        };
        window.BitBtn3->click();
        QCOMPARE(seen, (QStringList{"50", "40x30", "230x300", "自动比例(80%)"}));
        QVERIFY(PhotoEditSaved);
        QCOMPARE(m_script.lastText(), QStringLiteral("图片保存成功！"));
        // Both the returned bytes and the preview label must carry the 20x10 crop.
        QCOMPARE(picture(window.picture()).size(), QSize(20, 10));
        QCOMPARE(window.Image2->pixmap().size(), QSize(20, 10));
    }

    // A chosen file of any picture kind comes back as a JPEG of its size at quality 95 and
    // 150 dpi; a missing file gives nothing and says why.
    void choosingAFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        // Upper-case and spelled-out extensions must be accepted as well as lower-case ones.
        QTest::newRow("JPG") << "a.JPG" << QByteArray("jpeg");
        QTest::newRow("jpeg") << "b.jpeg" << QByteArray("jpeg");
        QTest::newRow("png") << "c.png" << QByteArray("png");
        QTest::newRow("bmp") << "d.bmp" << QByteArray("bmp");
    }

    void choosingAFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        QImage source(37, 23, QImage::Format_RGB32);
        source.fill(qRgb(10, 200, 30));
        // The format is given explicitly so the file's contents do not depend on how Qt reads the
        // extension.
        QVERIFY(source.save(file, format.constData()));
        // The file dialog script answers the open request with the prepared path.
        FileDialogs::setScript(
            [file](const FileDialogs::SaveRequest &) { return FileDialogs::SaveAnswer{file}; });
        const QByteArray jpeg = ChoosePhoto(nullptr);
        // Whatever the source kind, the result starts with the JPEG start-of-image marker.
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        const QImage back = picture(jpeg);
        QCOMPARE(back.size(), QSize(37, 23));
        // 150 dpi is about 5906 dots per metre; 5906 × 0.0254 rounds back to 150.
        QCOMPARE(int(std::lround(back.dotsPerMeterX() * 0.0254)), 150);
        // A successful choice shows no prompt.
        QCOMPARE(m_script.shown.size(), 0);
    }

    void missingFile()
    {
        FileDialogs::setScript([](const FileDialogs::SaveRequest &) {
            return FileDialogs::SaveAnswer{QStringLiteral("/nonexistent/x.png")};
        });
        // A path that cannot be read gives empty bytes and a message that starts with "图片读取失败：".
        QVERIFY(ChoosePhoto(nullptr).isEmpty());
        QVERIFY(m_script.lastText().startsWith(QStringLiteral("图片读取失败：")));
    }
};

QTEST_MAIN(TestPhotos)
#include "tst_photos.moc"
