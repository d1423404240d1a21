// The control library as the program reaches it: loaded by QPluginLoader, controls made by
// class name, members by name, a window's controls kept in its stored file.
#include "controls/VexaControlsHost.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ControlHost, LoadsOnceAndCreatesByClassName)
{
    // The host is a single shared instance. create loads the library when first needed, and
    // errorString explains a failure.
    VexaControlsHost &host = VexaControlsHost::instance();
    QWidget window;
    QWidget *text = host.create(QStringLiteral("VexaText"), &window);
    ASSERT_NE(text, nullptr) << host.errorString().toStdString();
    EXPECT_TRUE(host.isLoaded());
    VexaControlsInterface *lib = host.library();
    // library() keeps returning the same loaded interface.
    EXPECT_EQ(host.library(), lib);
    EXPECT_EQ(lib->classNames().size(), 8);
    for (const QString &name : lib->classNames()) {
        // Each of the eight class names can be created with the "VexaControls." prefix, and each
        // widget maps back to a control reporting that same class name.
        std::unique_ptr<QWidget> w(host.create(QStringLiteral("VexaControls.") + name, nullptr));
        ASSERT_NE(w, nullptr) << name.toStdString();
        ASSERT_NE(VexaControlsHost::control(w.get()), nullptr);
        EXPECT_EQ(VexaControlsHost::control(w.get())->vexaClassName(), name);
    }
    // An unknown class yields nullptr, not an error widget.
    EXPECT_EQ(host.create(QStringLiteral("VexaGrid"), &window), nullptr);

    // The string-based SIGNAL form is needed because text is held only as a plain QWidget pointer.
    QSignalSpy changed(text, SIGNAL(propertyChanged(QString)));
    // A new field's Text defaults to its class name.
    EXPECT_EQ(text->property("Text").toString(), QStringLiteral("VexaText"));
    // setProperty returning true means Text is a declared meta-object property, not a dynamic one,
    // and the change is announced by name.
    EXPECT_TRUE(text->setProperty("Text", QStringLiteral("MARIA")));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("Text"));
    // letFontBold can be called by name through the meta-object system.
    EXPECT_TRUE(QMetaObject::invokeMethod(text, "letFontBold", Q_ARG(bool, false)));
}

TEST(ControlHost, WindowControlsSurviveTheStoredFile)
{
    VexaControlsHost &host = VexaControlsHost::instance();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frmpesquisa.ctl"));
    {
        QWidget window;
        QWidget *title = host.create(QStringLiteral("VexaTittle"), &window);
        ASSERT_NE(title, nullptr) << host.errorString().toStdString();
        title->setObjectName(QStringLiteral("CTit_Top"));
        title->setGeometry(0, 0, 1015, 55);
        title->setProperty("Caption", QStringLiteral("Cadastros de alunos e funcionários"));
        title->setProperty("BlueFim", 170);
        QWidget *field = host.create(QStringLiteral("VexaText"), &window);
        // Name plus Index become the object name "Txt_Campo(4)" once the window is loaded.
        field->setProperty("Name", QStringLiteral("Txt_Campo"));
        field->setProperty("Index", 4);
        field->setProperty("Tag", QStringLiteral("nascimento"));
        field->setGeometry(120, 90, 80, 22);
        field->setProperty("ControlStyle", 7);
        field->setProperty("Text", QString());
        field->setProperty("MaxLength", 10);
        QString error;
        ASSERT_TRUE(host.saveWindow(&window, path, &error)) << error.toStdString();
    }
    QWidget window;
    QStringList problems;
    const QList<QWidget *> made = host.loadWindow(&window, path, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    ASSERT_EQ(made.size(), 2);
    QWidget *title = window.findChild<QWidget *>(QStringLiteral("CTit_Top"));
    QWidget *field = window.findChild<QWidget *>(QStringLiteral("Txt_Campo(4)"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(title->property("Caption").toString(), QStringLiteral("Cadastros de alunos e funcionários"));
    EXPECT_EQ(title->property("BlueFim").toInt(), 170);
    // GreenIni was never set but still reads 170 after loading.
    EXPECT_EQ(title->property("GreenIni").toInt(), 170);
    EXPECT_EQ(field->property("ControlStyle").toInt(), 7);
    EXPECT_EQ(field->property("MaxLength").toInt(), 10);
    EXPECT_EQ(field->property("Text").toString(), QString());
    EXPECT_EQ(field->property("Tag").toString(), QStringLiteral("nascimento"));
    EXPECT_EQ(field->geometry(), QRect(120, 90, 80, 22));
}
