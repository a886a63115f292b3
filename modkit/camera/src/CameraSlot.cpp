#include "granary/modkit/CameraSlot.h"

#include "granary/modkit/Subsoft.h"
#include "granary/platform/IniFile.h"

using namespace Qt::StringLiterals;

namespace granary {

void StartCameraSlot(const IniFile &settings, const QString &section, camera::CameraHandle &handle,
                     camera::CameraPanel *panel)
{
    const QString address = settings.readString(section, u"IP"_s);
    const QString user = settings.readString(section, u"US"_s);
    const QString password = UnprotectIniValue(settings.readString(section, u"PW"_s)).value;
    const int port = TextToInteger(settings.readString(section, u"DK"_s));
    handle = camera::CameraLogin(address, port, user, password);
    camera::CameraStartLiveView(handle, panel);
}

} // namespace granary
