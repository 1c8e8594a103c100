// The bill's four formats, each appended to a string (the caller writes it
// to its FILE*, or WriteBill does): text for reading, CSV (RFC 4180), JSON,
// and one self-contained HTML page to print or send.
#pragma once
#include <cstdio>
#include <string>
#include "core/bill.h"

enum BillFormat { BILL_TEXT, BILL_CSV, BILL_JSON, BILL_HTML };

void AppendBillText(std::string& out, const Bill& b);
void AppendBillCsv(std::string& out, const Bill& b);
void AppendBillJson(std::string& out, const Bill& b);
void AppendBillHtml(std::string& out, const Bill& b);
// The CSV to f a project at a time, so that a long bill's text is never
// whole in memory; false when it could not be written (errno).
bool WriteBillCsv(FILE* f, const Bill& b);
// The bill in format to f; false when it could not be written (errno).
bool WriteBill(FILE* f, const Bill& b, BillFormat format);
