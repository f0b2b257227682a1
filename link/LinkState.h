#pragma once

#include <QString>

#include <atomic>

// Values that outlive one link and are shared by every register operation of the process:
// the protocol variant, the frame sequence number, the last register error and the result text.
// Only one operation runs at a time; the window touches nothing here but the stop flag.
struct LinkState {
    int protocolVariant = 0; // ProtocolVariant: 0, 1 or 2
    int frameSeq = 31;       // FrameSeq: the main window sets 31; the first frame carries 0x20
    QString globalError;     // GlobalError: "" after a success
    QString resultMessage;   // ResultMessage: "ВЫПОЛНЕНО" or " Ошибка " + code
    QString registerTitle;   // RegisterTitle: the identity shown by the brand label after a connect

    // StopRequested: 'P' while a long loop may go on, 'F' once "Стоп" was pressed.
    std::atomic<char> stopRequested{'P'};

    bool stopped() const { return stopRequested.load() != 'P'; }
    void requestStop() { stopRequested.store('F'); }
    void allowRun() { stopRequested.store('P'); }
};
