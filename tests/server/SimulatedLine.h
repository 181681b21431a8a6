#pragma once
// A serial line and the cash register at its end, in one thread on a virtual clock: the port
// behaves as TComPort does (a device that vanished is met as a hang-up on reading, and a write
// or purge reaches it again once it is back), the wire takes a byte time a byte, and the device
// answers in frame protocol 0 or 1 with busy spells, slow replies and a faulty line as drawn for
// the schedule. Every frame the device runs is recorded, so that what a client was told can be
// held against what the device did.
#include "server/SerialPort.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <deque>
#include <random>

namespace simline {

enum class TProtocol { Frame0, Frame1 };

// How the device and the line misbehave, drawn once a schedule; chances are per mille.
struct TDeviceFaults {
    int BusyChance = 0; // a frame run starts a busy spell
    qint64 BusyMaxUs = 0;
    bool BusyAnswersUnasked = true;
    qint64 EnqReplyMaxUs = 0; // a reply to ENQ takes up to this long: below the byte timeout
    int LateFrameReplyChance = 0; // the ACK or NAK to a frame comes late
    qint64 LateFrameReplyMaxUs = 0;
    int RefuseChance = 0; // a sound frame is refused with NAK
    int LoseAckChance = 0; // the answer comes without the ACK before it
    int DoubleChance = 0; // a control byte the device sends goes twice, the copy at once
    int LoseChance = 0; // a byte on the wire, either way, is lost
    int FlipChance = 0; // a byte on the wire is changed into a byte no reader takes for control
};

class TSimulatedLine : public server::ISerialPort {
public:
    TSimulatedLine(TProtocol protocol, quint32 byteTimeoutMs, const TDeviceFaults& faults, quint32 seed);

    // The device vanishes at atUs and is back gapUs later.
    void Unplug(qint64 atUs, qint64 gapUs);
    // The client of the exchange under way from now is gone at atUs; negative: never.
    void ClientGoneAt(qint64 atUs) { FClientGoneAt = atUs; }
    // Lets the line and the device go on with nobody reading, until atUs.
    void RunUntil(qint64 atUs);
    qint64 NowUs() const { return FNow; }

    QList<QByteArray> Commands() const { return FCommands; }
    // The line, byte by byte with its time, for a schedule replayed.
    void SetTracing(bool value) { FTracing = value; }
    QString Trace() const { return FTrace; }

    void Open() override;
    void Close() override;
    void Purge() override;
    void Write(const QByteArray& data) override;
    void WriteLater(const QByteArray& data) override;
    void WriteDue() override;
    void SetCmdTimeout(quint32 value) override { FCmdTimeoutMs = value; }
    bool GetOpened() const override { return FOpened; }
    quint32 Openings() const override { return FOpenings; }
    std::chrono::steady_clock::time_point Now() const override;
    QByteArray Read(int count) override;
    QByteArray ReadEx(int count, quint32 timeout) override;
    bool ReadChar(quint8& c) override;

private:
    struct TByte {
        qint64 At;
        quint8 Value;
    };
    // A reply the device has decided on, sent once its time comes.
    struct TOutput {
        qint64 At;
        QByteArray Bytes;
        bool Control;
    };

    bool Chance(int perMille);
    qint64 Upto(qint64 maxUs);
    // A byte on the wire: false when lost, changed when flipped.
    bool Carry(quint8& c);
    bool HandleAlive() const { return FOpened && FHandleGeneration == FGeneration && FPresent; }
    void Reopen();
    void Send(const QByteArray& data); // host to device
    void Emit(qint64 at, const QByteArray& bytes, bool control); // device to host, at its time
    // Runs what is due up to atUs; stops early once the host has a byte or its device is gone.
    void Advance(qint64 atUs, bool forReader);
    qint64 NextEvent() const;
    void DeviceStep();
    void HandleFrame0(const QByteArray& data, bool sound);
    void HandleFrame1(const QByteArray& wire);
    void OnByte0(quint8 c);
    void Log(const char* direction, quint8 c);
    // Waits for a byte to read until deadlineUs; raises as TComPort does.
    bool WaitByte(qint64 deadlineUs);
    quint8 TakeByte();

    const TProtocol FProtocol;
    const quint32 FByteTimeoutMs;
    const TDeviceFaults FFaults;
    std::mt19937 FRandom;
    qint64 FNow = 0;
    qint64 FByteUs = 1040;

    // The host's side.
    bool FOpened = false;
    quint32 FOpenings = 0;
    int FHandleGeneration = -1;
    std::deque<quint8> FHostInput;
    QByteArray FDue;
    quint32 FCmdTimeoutMs = 0;
    qint64 FClientGoneAt = -1;
    qint64 FHostLineFree = 0;

    // The line.
    bool FPresent = true;
    int FGeneration = 0;
    qint64 FUnplugAt = -1, FReplugAt = -1;
    std::deque<TByte> FToDevice, FToHost;
    qint64 FDeviceLineFree = 0;

    // The device.
    std::deque<quint8> FInbox;
    qint64 FDeviceFree = 0; // reads nothing before
    std::deque<TOutput> FOutputs;
    QByteArray FFrame; // a frame being read
    qint64 FFrameDeadline = 0;
    QByteArray FPending; // protocol 0: the answer held until acknowledged
    bool FHasPending = false;
    bool FAwaitingAck = false;
    quint16 FNumber = 0; // protocol 1: the last number seen
    bool FHasLastRun = false;
    quint16 FLastRun = 0;
    QByteArray FLastAnswer;
    QList<QByteArray> FCommands;
    bool FTracing = false;
    QString FTrace;
};

} // namespace simline
