#include "CameraSlots.h"

#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"
#include "granary/platform/Gbk.h"
#include "granary/platform/IniFile.h"

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace granary::host {

namespace {

constexpr int SlotCount = 5;

struct Camera {
    QString slot;
    QString address;
    QString user;
    QString password;
    QString port;
};

// Slot "1" to "5" (the whole text) as 0 to 4; -1 for anything else.
int slotIndex(const QString &slot)
{
    if (slot.size() != 1 || slot.at(0) < u'1' || slot.at(0) > u'5')
        return -1;
    return slot.at(0).unicode() - u'1';
}

QString sectionOf(int index)
{
    static const std::array<QString, SlotCount> sections = {u"TDA"_s, u"TDB"_s, u"TDC"_s, u"TDD"_s, u"TDE"_s};
    return sections[size_t(index)];
}

// The camera setup stores the password protected; an older row may still
// hold it plain. The marker is enough to tell: a protected value is copied
// as it stands, without being opened.
QString protectedPassword(const QString &stored)
{
    if (IsProtectedIniValue(gbk::encode(stored)))
        return stored;
    return ProtectIniValue(stored);
}

bool fitsOneLine(const QString &value)
{
    const QByteArray bytes = gbk::encode(value);
    return !bytes.contains('\0') && !bytes.contains('\r') && !bytes.contains('\n');
}

// Checked before the first write, so that a refused value leaves every
// section as it was rather than a slot with half its keys new.
void requireOneLineValues(const Camera &camera)
{
    for (const QString *value : {&camera.address, &camera.user, &camera.password, &camera.port}) {
        if (!fitsOneLine(*value))
            throw Error(u"通道 "_s + camera.slot + u" 的摄像头设置含有换行或空字符，无法写入设置文件"_s);
    }
}

} // namespace

void ExportCameraSlots(db::Query &query, const QString &iniPath)
{
    IniFile ini(iniPath);
    RunSql(query, u"select IP地址,用户名,密码,端口,通道 from a_sxt order by 通道"_s, {}, true);

    std::array<std::optional<Camera>, SlotCount> cameras;
    for (query.first(); !query.eof(); query.next()) {
        const QString slot = query.text(4);
        const int index = slotIndex(slot);
        if (index < 0)
            continue;
        // Rows come in slot order, so a later row of the same slot replaces
        // the earlier one.
        cameras[size_t(index)] =
            Camera{slot, query.text(0), query.text(1), protectedPassword(query.text(2)), query.text(3)};
    }

    for (const auto &camera : cameras) {
        if (camera)
            requireOneLineValues(*camera);
    }
    for (int index = 0; index < SlotCount; ++index) {
        const auto &camera = cameras[size_t(index)];
        if (!camera)
            continue;
        const QString section = sectionOf(index);
        ini.writeString(section, u"IP"_s, camera->address);
        ini.writeString(section, u"US"_s, camera->user);
        ini.writeString(section, u"PW"_s, camera->password);
        ini.writeString(section, u"DK"_s, camera->port);
    }
}

} // namespace granary::host
