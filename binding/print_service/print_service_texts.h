#pragma once

#include <QString>
#include <vector>

namespace zentrik {

// The messages of the print service (language section "FmPrintServer"). They start as the built-in
// texts so that no reply is ever empty, even before a language file is read.
struct TPrintServiceTexts {
    QString sMsgPort1000 = QStringLiteral("端口号不能小于1000");
    QString sMsgSNCannotEmpty = QStringLiteral("序列号不能为空");
    QString sMsgSNError = QStringLiteral("序列号存在不合法字符");
    QString sMsgSNOver = QStringLiteral("序列号超出范围");
    QString sMsgSNTooLong = QStringLiteral("序列号长度太长");
    QString sMsgFile = QStringLiteral("文件");
    QString sMsgNotExist = QStringLiteral("不存在");
    QString sMsgSN = QStringLiteral("序列号");
    QString sMsgClient = QStringLiteral("客户端");
    QString sMsgConnected = QStringLiteral("连接");
    QString sMsgDisConnected = QStringLiteral("断开");
    QString sMsgRecv = QStringLiteral("收到");
    QString sMsgFormatError = QStringLiteral("数据格式不正确");
    QString sMsgFileNameEmpty = QStringLiteral("FILE_NAME为空");
    QString sMsgStartPrint = QStringLiteral("开始打印");
    QString sMsgPrintCompleted = QStringLiteral("打印完成");
    QString sMsgTooManyClients = QStringLiteral("连接过多,已关闭");
    QString sMsgTimeout = QStringLiteral("超时,已断开");
    QString sMsgPrintStopped = QStringLiteral("服务已停止,打印中止");
    QString sMsgLabelBusy = QStringLiteral("标签正被其他打印任务使用,请稍后再试");
    QString sMsgPrinterBusy = QStringLiteral("打印机正被其他打印任务使用,请稍后再试");
    QString sMsgCountOver = QStringLiteral("打印数量超出范围");
    QString sMsgServiceBusy = QStringLiteral("服务繁忙,请稍后再试");
    QString sMsgTooMuchData = QStringLiteral("未完成的请求数据过多,已关闭");
    QString sMsgJobClaimed = QStringLiteral("本次打印占用(服务中途被终止时不再打印)");
    QString sMsgClaimRows = QStringLiteral("数据行");
    QString sMsgClaimLines = QStringLiteral("文本行");
    QString sMsgStopSignal = QStringLiteral("收到结束信号,服务停止,程序退出:");

    struct Key {
        QString TPrintServiceTexts::*field;
        const char* key;
    };
    // The language keys of the fields; each key is the field's name.
    static const std::vector<Key>& Keys();
};

} // namespace zentrik
