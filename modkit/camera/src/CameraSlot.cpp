#include "granary/modkit/CameraSlot.h"

#include "granary/camera/CameraAddress.h"
#include "granary/modkit/MessageBox.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/IniFile.h"
#include "granary/ui/Dialogs.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace granary {

namespace {

enum class CameraSlotStart {
    Started,
    NotSetUp,   // no address: no camera belongs to the slot
    BadAddress, // an address that cannot be played
    BadPort,    // a host address whose port is not a number from 1 to 65535
};

QString PanelNote(CameraSlotStart start)
{
    switch (start) {
    case CameraSlotStart::Started:
        return {};
    case CameraSlotStart::NotSetUp:
        return u"未设置摄像头"_s;
    case CameraSlotStart::BadAddress:
        return u"摄像头地址有误"_s;
    case CameraSlotStart::BadPort:
        return u"摄像头端口有误"_s;
    }
    return {};
}

// One line of the notice; the address is not quoted, since a full stream
// address may carry a password.
QString FaultLine(const QString &slotName, CameraSlotStart start, const QString &port)
{
    if (start == CameraSlotStart::BadAddress)
        return slotName + u"的地址不是有效的摄像头地址。"_s;
    if (port.isEmpty())
        return slotName + u"没有填写端口。"_s;
    return slotName + u"的端口“"_s + port + u"”不是 1 到 65535 之间的整数。"_s;
}

// Any outcome but Started empties the handle, so that no older login keeps
// the slot, and leaves the reason in the panel's note.
CameraSlotStart StartCameraSlot(const IniFile &settings, const CameraSlot &slot)
{
    const QString address = settings.readString(slot.section, u"IP"_s);
    bool portIsNumber = false;
    const int port = settings.readString(slot.section, u"DK"_s).toInt(&portIsNumber, 10);
    CameraSlotStart start = CameraSlotStart::Started;
    if (address.trimmed().isEmpty())
        start = CameraSlotStart::NotSetUp;
    // Tried with a port that is surely valid first, so that a fault of the
    // address is not blamed on the port; a full stream address carries its
    // own port and needs none.
    else if (camera::cameraUrl(address, 1).isEmpty())
        start = CameraSlotStart::BadAddress;
    else if (camera::cameraUrl(address, portIsNumber ? port : 0).isEmpty())
        start = CameraSlotStart::BadPort;

    slot.panel->setNote(PanelNote(start));
    if (start != CameraSlotStart::Started) {
        *slot.handle = camera::CameraHandle();
        return start;
    }
    const QString user = settings.readString(slot.section, u"US"_s);
    const QString password = UnprotectIniValue(settings.readString(slot.section, u"PW"_s)).value;
    *slot.handle = camera::CameraLogin(address, port, user, password);
    camera::CameraStartLiveView(*slot.handle, slot.panel);
    return start;
}

} // namespace

void StartCameraSlots(const IniFile &settings, std::span<const CameraSlot> cameraSlots)
{
    QStringList faults;
    for (const CameraSlot &slot : cameraSlots) {
        const CameraSlotStart start = StartCameraSlot(settings, slot);
        if (start == CameraSlotStart::BadAddress || start == CameraSlotStart::BadPort)
            faults << FaultLine(slot.panel->caption(), start, settings.readString(slot.section, u"DK"_s));
    }
    if (faults.isEmpty())
        return;
    const QString which = faults.size() == 1 ? u"该通道"_s : u"这些通道"_s;
    ShowMessageBox(faults.join(u'\n') + u'\n' + which + u"的摄像头没有启动，请在“摄像头设置”中改正。"_s, ui::kFlagsOk);
}

} // namespace granary
