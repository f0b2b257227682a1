#pragma once

#include "ArticleRecord.h"
#include "ArticleSheet.h"

#include <vector>

// The walk of "Записать Коды" worked out before the first request: which rows are visited, what each one sends
// (or why it cannot), and what the walk leaves behind unsent, so that nothing is skipped without a word.
struct WritePlan {
    struct Row {
        int row = 0;
        ArticleRow cells;  // the row with its defaults filled in
        ArticleRow filled; // only the defaults, for the grid
        ArticleRecord::WriteRequest request;
        bool send = false;       // a request goes out for this row
        bool outOfRange = false; // variant 0: a whole-number code outside "с" … "по"
    };

    enum class End {
        EmptyCode, // the row `end` has no code
        PastTo,    // `end` lies past "по"
    };

    std::vector<Row> visited;
    qint64 end = 0;
    End endReason = End::EmptyCode;
    // Rows below an empty "Код" that ends the walk and still hold text.
    int rowsBelowEmptyCode = 0;
    // Rows past "по" that hold a code (the walk never reaches them).
    int codesPastTo = 0;

    int toSend() const;

    // `rows` is the grid with row 0 (the titles); `from` is the first row visited and, in variant 0, the lower
    // code bound; `to` bounds the rows and, in variant 0, the codes.
    static WritePlan make(const std::vector<ArticleRow>& rows, qint64 from, qint64 to, int protocolVariant);
};
