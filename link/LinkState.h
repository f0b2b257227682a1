#pragma once

#include "common/CancelToken.h"

#include <QString>

// Values that outlive one link within one register operation: the protocol variant, the frame sequence number,
// the last register error and the result text. Each operation has its own, so that operations on different
// registers can run at once; the window touches nothing here but the stop token.
struct LinkState {
    int protocolVariant = 0; // ProtocolVariant: 0, 1 or 2
    int frameSeq = 31;       // FrameSeq: the main window sets 31; the first frame carries 0x20
    QString globalError;     // GlobalError: "" after a success
    QString resultMessage;   // ResultMessage: "ВЫПОЛНЕНО" or " Ошибка " + code
    QString registerTitle;   // RegisterTitle: the identity shown by the brand label after a connect

    // StopRequested: set once "Стоп" was pressed; it ends the whole operation (every phase of it). Several
    // operations may share one token ("Стоп" of a read of every register).
    CancelToken stop;

    bool stopped() const { return stop.isCancelled(); }
    void requestStop() { stop.cancel(); }
};
