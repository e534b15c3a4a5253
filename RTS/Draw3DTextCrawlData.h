#pragma once
// The look of a scrolling 3D text crawl for one language: the text ids of its lines
// and header, fonts, texture sizes, model, shader and fade frames. A crawl keeps one
// record per language; a language other than 0 starts as a copy of the language-0
// record (the etalon) and takes only the keys its own element gives.
//
// Keys are matched without regard to case (values are kept as written), may be grouped
// in sub-elements, and keys the record does not know are ignored. The two text-id lists
// accumulate over repeated keys.

#include "RTS/DatabaseFieldRecords.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/XMLDatabase.h"

class Draw3DTextCrawlDataClass : public RefCountClass, public Draw3DTextCrawlDataFieldsStruct
{
public:
    // Reset, then the element's keys; a null cursor is reported and leaves the reset values.
    explicit Draw3DTextCrawlDataClass(XMLDatabase* xml);
    // Every member of the etalon, the language and both text-id lists included; a null
    // etalon is reported and leaves the reset values.
    explicit Draw3DTextCrawlDataClass(const Draw3DTextCrawlDataClass* etalon);

    void Reset();
    void Parse_Database_Entry(XMLDatabase* xml);

    int Language = 0;
};
