#pragma once
// How a search for a text goes, in a template's objects or on a prepared page.

struct TTextSearchOptions {
    bool Down = true;
    bool MatchCase = false;
    bool WholeWord = false;  // the whole text must equal the search text
};
