/*
 * Maps a menu item name to the module library behind it, from one constant table. A caller takes
 * the whole table from moduleItems() or one row from moduleItem(), and the row then builds its own
 * paths, from the group folder up to the full path. Nothing here loads a library or checks that
 * its file exists. The rows live as long as the program, so references and spans to them stay
 * valid.
 */
#include "ModuleItems.h"

#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"

#include <array>

namespace granary::host {

namespace {

// Two items never share a tab caption: the sales and parameter screens carry
// their menu's name in front, and the sales statistics read "数据统计".
constexpr std::array<ModuleItem, 29> kItems{{
    {u"N10", u"发号定价", u"发号定价", u"korb", u"buyticket", u"发号定价"},
    {u"N24", u"发号修改", u"发号修改", u"korb", u"ticketedit", u"发号修改"},
    {u"N19", u"称量毛重", u"称量毛重", u"korb", u"buyweighgross", u"称量毛重", true},
    {u"N36", u"称量皮重", u"称量皮重", u"korb", u"buyweightare", u"称量皮重", true},
    {u"N26", u"称重撤销", u"称重撤销", u"korb", u"weighrevoke", u"称重撤销"},
    {u"N21", u"付款结账", u"付款结账", u"korb", u"paysettle", u"付款结账"},
    {u"N34", u"结账撤销", u"结账撤销", u"korb", u"payrevoke", u"结账撤销"},
    {u"N35", u"付款销账", u"付款销账", u"korb", u"paywriteoff", u"付款销账"},
    {u"N23", u"收购统计", u"收购统计", u"korb", u"buystats", u"收购统计"},
    {u"N32", u"查阅截图", u"查阅截图", u"korb", u"snapviewer", u"查阅截图"},
    {u"N46", u"销售发号", u"销售发号", u"xsgl", u"saleticket", u"销售管理>>销售发号"},
    {u"N27", u"称量毛重", u"称量毛重(销售)", u"xsgl", u"saleweighgross", u"销售管理>>称量毛重"},
    {u"N28", u"称量皮重", u"称量皮重(销售)", u"xsgl", u"saleweightare", u"销售管理>>称量皮重"},
    {u"N41", u"数据录入", u"数据录入(销售)", u"xsgl", u"saledataentry", u"销售管理>>数据录入"},
    {u"N42", u"修改数据", u"修改数据(销售)", u"xsgl", u"saledataedit", u"销售管理>>修改数据"},
    {u"N38", u"销售统计", u"销售统计(销售)", u"xsgl", u"salestats", u"销售管理>>数据统计"},
    {u"N4", u"发收购款", u"发收购款", u"qlgl", u"payout", u"钱流管理>>发收购款"},
    {u"N37", u"收取余款", u"收取余款", u"qlgl", u"balancecollect", u"钱流管理>>收取余款"},
    {u"N44", u"收购款统计", u"收购款统计", u"qlgl", u"buymoneystats", u"钱流管理>>收购款统计"},
    {u"N11", u"新增操作员", u"新增操作员", u"czygl", u"operatoradd", u"新增操作员"},
    {u"N12", u"修改操作员", u"修改操作员", u"czygl", u"operatoredit", u"修改操作员"},
    {u"N14", u"修改密码", u"修改密码", u"czygl", u"passwordchange", u"修改密码"},
    {u"N15", u"收购粮食品种", u"粮食品种参数", u"cssz", u"grainvarieties", u"粮食品种参数"},
    {u"N16", u"收购粮食等级", u"粮食等级参数", u"cssz", u"graingrades", u"粮食等级参数"},
    {u"N17", u"收购车辆型号", u"车辆型号参数", u"cssz", u"vehiclemodels", u"车辆型号参数"},
    {u"N39", u"销售车辆车号", u"销售车辆车号", u"cssz", u"salevehicles", u"参数设置>>销售车辆车号"},
    {u"N40", u"销售客户名称", u"销售客户名称", u"cssz", u"salecustomers", u"参数设置>>销售客户名称"},
    {u"N31", u"摄像头参数", u"摄像头参数", u"cssz", u"camerasetup", u"摄像头参数"},
    {u"N45", u"结算方式", u"结算方式", u"cssz", u"settlemodes", u"数据设置>>结算方式"},
}};

} // namespace

QString ModuleItem::moduleFile() const
{
    return QString::fromUtf16(groupFolder) + u'/' + QString::fromUtf16(moduleName) + QString::fromUtf16(kModuleSuffix);
}

QString ModuleItem::libraryPath() const
{
    // Built on moduleFile(), so the full path and the short name shown to the operator cannot
    // drift apart.
    return ProgramFolder() + u'/' + moduleFile();
}

std::span<const ModuleItem> moduleItems()
{
    // The array's size is written out as 29, so a new row needs the size raised too. A size larger
    // than the number of rows still compiles and leaves entries with null pointers at the end.
    return kItems;
}

const ModuleItem &moduleItem(QStringView menuItem)
{
    for (const ModuleItem &item : kItems) {
        // Exact and case-sensitive: "N10" is found, "n10" is not. The menu caption could not serve
        // as the key, since "称量毛重" belongs to both N19 and N27.
        if (menuItem == QStringView(item.menuItem))
            return item;
    }
    throw Error(QStringLiteral("未知的菜单项：") + menuItem.toString());
}

} // namespace granary::host
