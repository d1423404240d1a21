// Loading the control library and keeping a window's controls.
#include "VexaControlsHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QWidget>

#ifndef KVD_CONTROLS_BUILD_LIB_DIR
// When the build gives no library folder the macro expands to an empty string, and searchPaths()
// then leaves that entry out.
#define KVD_CONTROLS_BUILD_LIB_DIR ""
#endif

// A function-local static is built on the first call and shared by every later call, and the
// constructor is private, so this is the only host in the process.
VexaControlsHost &VexaControlsHost::instance()
{
    static VexaControlsHost host;
    return host;
}

QStringList VexaControlsHost::searchPaths() const
{
    const QString app = QCoreApplication::applicationDirPath();
    // The relative "../lib" is resolved against the executable's folder, so for an executable in
    // /opt/x/bin the first entry is /opt/x/lib and the second is /opt/x/bin.
    QStringList paths{QDir(app).absoluteFilePath(QStringLiteral("../lib")), app};
    const QString build = QStringLiteral(KVD_CONTROLS_BUILD_LIB_DIR);
    if (!build.isEmpty())
        paths << build;
    return paths;
}

VexaControlsInterface *VexaControlsHost::library()
{
    // Only a success is cached, so after a failed load every later call searches all folders
    // again.
    if (library_)
        return library_;
    for (const QString &dir : searchPaths()) {
        const QString file = QDir(dir).absoluteFilePath(QStringLiteral("libVexaControls.so"));
        if (!QFileInfo::exists(file))
            continue;
        // The loader is kept in loader_ only when its root object is the factory interface;
        // otherwise it is deleted before the next folder is tried.
        auto *loader = new QPluginLoader(file);
        if (QObject *root = loader->instance()) {
            if (auto *lib = qobject_cast<VexaControlsInterface *>(root)) {
                loader_ = loader;
                library_ = lib;
                error_.clear();
                return library_;
            }
        }
        // A later folder's failure overwrites an earlier one's, so error_ ends up holding the last
        // error met.
        error_ = loader->errorString();
        delete loader;
    }
    // If no loader wrote an error, for example because no folder had the file, a not-found message
    // is stored instead, so a failed call leaves error_ non-empty.
    if (error_.isEmpty())
        error_ = QStringLiteral("libVexaControls.so não encontrada");
    return nullptr;
}

QWidget *VexaControlsHost::create(const QString &className, QWidget *parent)
{
    VexaControlsInterface *lib = library();
    // The result is nullptr both when the library can't be loaded and when the factory doesn't
    // know the name.
    return lib ? lib->createControl(className, parent) : nullptr;
}

// Gives nullptr for any widget that isn't one of the library's controls, which is how saveWindow
// picks out the widgets to store.
VexaControl *VexaControlsHost::control(QWidget *widget) { return qobject_cast<VexaControl *>(widget); }

namespace {
// extent in hundredths of a millimetre from pixels (15 twips each)
int extent(int pixels) { return int(qRound(pixels * 15 * 2540.0 / 1440.0)); }
} // namespace

// Pixel geometry is stored as twips (×15), so x = 10 is stored as left "150". The extents use
// hundredths of a millimetre, so a width of 100 px gives 100·15·2540/1440 = 2645.8, rounded to
// 2646.
VexaFormBag::Instance VexaControlsHost::capture(QWidget *w)
{
    VexaFormBag::Instance in;
    VexaControl *c = control(w);
    // The "Name" property wins over objectName; restore sets both, so a saved and reloaded control
    // keeps the same name.
    const QString name = w->property("Name").toString();
    in.name = name.isEmpty() ? w->objectName() : name;
    bool ok = false;
    const int index = w->property("Index").toInt(&ok);
    // -1 means "no index": restore leaves both the Index property and the "(n)" suffix out for any
    // negative value.
    in.index = ok ? index : -1;
    in.progId = QStringLiteral("VexaControls.") + (c ? c->vexaClassName() : QString());
    in.host.insert(QStringLiteral("left"), QString::number(w->x() * 15));
    in.host.insert(QStringLiteral("top"), QString::number(w->y() * 15));
    in.host.insert(QStringLiteral("width"), QString::number(w->width() * 15));
    in.host.insert(QStringLiteral("height"), QString::number(w->height() * 15));
    // A visible widget is stored as "-1" and a hidden one as "0". isHidden looks only at the
    // widget itself, so a control inside a window not yet shown is still stored as visible.
    in.host.insert(QStringLiteral("visible"), !w->isHidden() ? QStringLiteral("-1") : QStringLiteral("0"));
    const QString tag = w->property("Tag").toString();
    if (!tag.isEmpty())
        in.host.insert(QStringLiteral("tag"), tag);
    in.bag.put(QStringLiteral("_extentx"), extent(w->width()), VexaPropertyBag::Kind::Int32);
    in.bag.put(QStringLiteral("_extenty"), extent(w->height()), VexaPropertyBag::Kind::Int32);
    // The control's own properties go into the same bag after the two extent entries.
    if (c)
        c->writeProperties(in.bag);
    return in;
}

QWidget *VexaControlsHost::restore(const VexaFormBag::Instance &stored, QWidget *parent)
{
    // progId carries the "VexaControls." prefix, which the factory strips before it matches the
    // name.
    QWidget *w = create(stored.progId, parent);
    if (!w)
        return nullptr;
    w->setProperty("Name", stored.name);
    // With name "Txt" and index 3 the objectName becomes "Txt(3)", while the Name property stays
    // "Txt".
    w->setObjectName(stored.index >= 0 ? QStringLiteral("%1(%2)").arg(stored.name).arg(stored.index) : stored.name);
    if (stored.index >= 0)
        w->setProperty("Index", stored.index);
    if (stored.host.contains(QStringLiteral("tag")))
        w->setProperty("Tag", stored.host.value(QStringLiteral("tag")));
    // Twips go back to pixels by integer division, so "150" gives 10 and "20" gives 1. A key that
    // is missing or not numeric keeps the widget's current value.
    const auto twips = [&](const char *key, int def) {
        bool ok = false;
        const int v = stored.host.value(QLatin1String(key)).toInt(&ok);
        return ok ? v / 15 : def;
    };
    w->setGeometry(twips("left", w->x()), twips("top", w->y()), twips("width", w->width()), twips("height", w->height()));
    if (VexaControl *c = control(w))
        c->readProperties(stored.bag);
    // When "visible" is missing, the default "-1" shows the control. Any non-zero number also
    // shows it, and text that isn't a number reads as 0 and hides it.
    w->setVisible(stored.host.value(QStringLiteral("visible"), QStringLiteral("-1")).toInt() != 0);
    return w;
}

bool VexaControlsHost::saveWindow(QWidget *window, const QString &path, QString *error)
{
    VexaFormBag form;
    // findChildren searches the whole tree, so controls nested inside other widgets are captured
    // as well.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (control(w))
            form.instances.append(capture(w));
    return form.save(path, error);
}

QList<QWidget *> VexaControlsHost::loadWindow(QWidget *window, const QString &path, QStringList *problems)
{
    QList<QWidget *> made;
    bool ok = false;
    // A failed read doesn't stop the loop: whatever instances load() returns are still restored.
    const VexaFormBag form = VexaFormBag::load(path, &ok);
    if (problems) {
        if (!ok)
            *problems << QStringLiteral("%1: não pôde ser lido").arg(path);
        *problems << form.problems;
    }
    for (const VexaFormBag::Instance &in : form.instances) {
        if (QWidget *w = restore(in, window)) {
            made << w;
            // Problems that readProperties left in the control are reported once it has been
            // created. When restore fails, the report gives the unknown progId if the library is
            // loaded, or otherwise the load error.
            if (problems && control(w) && !control(w)->errorStatus().isEmpty())
                *problems << in.name + QStringLiteral(": ") + control(w)->errorStatus();
        } else if (problems) {
            *problems << in.name + QStringLiteral(": ") + (isLoaded() ? QStringLiteral("classe desconhecida ") + in.progId : error_);
        }
    }
    // Only the widgets that were created come back; every failure shows up only in problems.
    return made;
}
