// CDispatchTable: lookup by name (ignoring case) and DISPID with the first
// entry winning, argument coercion, property get and put, the dispatch
// failures, and the conversion of every thrown kind into a refusal.
#include "platform/ole/CDispatchTable.h"

#include "platform/core/CArchive.h"
#include "platform/sqldb/CDBException.h"
#include "platform/sqldb/sql_exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Counter {
  int calls = 0;
  SHORT lastI2 = 0;
  CString name = L"first";
  CString log;
};

// Reads argument 0 as a double and argument 1 as a SHORT through the call's typed accessors, which
// see the arguments already coerced to the entry's declared types. For example, 1.5 and the text
// "2" give 3.5.
void add(Counter& c, DispatchCall& call) {
  ++c.calls;
  c.lastI2 = call.I2(1);
  call.result = COleVariant(call.R8(0) + call.I2(1));
}
// Adds 100 rather than 1, so a call that reached this entry instead of add would show plainly in
// calls.
void second(Counter& c, DispatchCall&) { c.calls += 100; }
// The get half of the "Name" property. Its put half below reads the new value as argument 0.
void getName(Counter& c, DispatchCall& call) { call.result = COleVariant(c.name); }
void putName(Counter& c, DispatchCall& call) { c.name = call.Text(0); }
// Writes the log so a test can tell that the entry ran even though its result is dropped.
void save(Counter& c, DispatchCall& call) {
  c.log = call.Text(0);
  call.result = COleVariant(LONG(5));  // ignored: the entry returns nothing
}
// Writes through the two by-reference arguments, so the caller's doubles receive 10 and -10.
// Argument 0 is declared but not read.
void extremes(Counter&, DispatchCall& call) {
  call.RefR8(1) = 10.0;
  call.RefR8(2) = -10.0;
}
// Turns the coerced boolean into 1 or 0 in calls, so a test can read what the coercion gave.
void flag(Counter& c, DispatchCall& call) { c.calls = call.Bool(0) ? 1 : 0; }
// Throws with code 2. Invoke turns this into DISP_E_EXCEPTION and copies the code and text into
// the caller's EXCEPINFO.
void refuse(Counter&, DispatchCall&) { AfxThrowOleDispatchException(2, L"Object with that name already exists."); }

// Built once as a function-local static. Each entry gives a name, a DISPID, the argument types, a
// result type, the method and an optional put method. "ADD" repeats the name of "Add" up to case,
// and "Again" repeats DISPID 1, so lookups can show that the earlier entry is the one found.
const CDispatchTable<Counter>& table() {
  static const CDispatchTable<Counter> t({
      {L"Add", 1, {VT_R8, VT_I2}, VT_R8, add},
      {L"Name", 2, {}, VT_BSTR, getName, putName},
      {L"FileSave", 3, {VT_BSTR}, VT_EMPTY, save},
      {L"Extremes", 4, {VT_I2, VT_R8 | VT_BYREF, VT_R8 | VT_BYREF}, VT_EMPTY, extremes},
      {L"Flag", 5, {VT_BOOL}, VT_EMPTY, flag},
      {L"Refuse", 6, {}, VT_EMPTY, refuse},
      {L"ADD", 7, {}, VT_EMPTY, second},
      {L"Again", 1, {}, VT_EMPTY, second},
  });
  return t;
}

}  // namespace

// GetIDOfName("ADD") gives 1, not 7, and Find(1) gives the "Add" entry, not "Again".
TEST(OleDispatch, NamesIgnoreCaseAndTheFirstEntryWins) {
  EXPECT_EQ(table().GetIDOfName(L"add"), 1);
  EXPECT_EQ(table().GetIDOfName(L"ADD"), 1);
  EXPECT_EQ(table().GetIDOfName(L"fILEsAVE"), 3);
  EXPECT_EQ(table().GetIDOfName(L"Missing"), DISPID_UNKNOWN);
  EXPECT_EQ(table().GetIDOfName(L"Again"), 1);
  ASSERT_NE(table().Find(1), nullptr);
  EXPECT_STREQ(table().Find(1)->name, L"Add");

  Counter c;
  COleVariant result;
  // The text "2" is passed where a VT_I2 is declared: it is coerced to 2, so the result is 1.5 + 2
  // = 3.5.
  ASSERT_EQ(table().Invoke(c, 1, DISPATCH_METHOD, {COleVariant(1.5), COleVariant(L"2")}, &result), S_OK);
  EXPECT_EQ(c.calls, 1);
  EXPECT_EQ(result.vt, VT_R8);
  EXPECT_EQ(result.dblVal, 3.5);
}

TEST(OleDispatch, ArgumentsArriveAsTheDeclaredTypes) {
  Counter c;
  // The LONG is widened to a double, and 2.5 is narrowed to a SHORT by rounding half to even.
  ASSERT_EQ(table().Invoke(c, 1, DISPATCH_METHOD, {COleVariant(LONG(1)), COleVariant(2.5)}), S_OK);
  EXPECT_EQ(c.lastI2, 2);  // half to even
  // Any non-zero number, here -1, coerces to true; 0.0 coerces to false.
  ASSERT_EQ(table().Invoke(c, 5, DISPATCH_METHOD, {COleVariant(LONG(-1))}), S_OK);
  EXPECT_EQ(c.calls, 1);
  ASSERT_EQ(table().Invoke(c, 5, DISPATCH_METHOD, {COleVariant(0.0)}), S_OK);
  EXPECT_EQ(c.calls, 0);

  double high = 0.0;
  double low = 0.0;
  // By-reference arguments must match the declared VT_R8 | VT_BYREF exactly, and the entry's
  // writes land in high and low.
  ASSERT_EQ(table().Invoke(c, 4, DISPATCH_METHOD,
                           {COleVariant(SHORT(1)), COleVariant::ByRef(&high), COleVariant::ByRef(&low)}),
            S_OK);
  EXPECT_EQ(high, 10.0);
  EXPECT_EQ(low, -10.0);
}

TEST(OleDispatch, PropertyGetAndPut) {
  Counter c;
  COleVariant result;
  // A property get takes no arguments and returns the field. A put passes the new value as its
  // only argument and leaves result empty.
  ASSERT_EQ(table().Invoke(c, 2, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.bstrVal, CString(L"first"));
  ASSERT_EQ(table().Invoke(c, 2, DISPATCH_PROPERTYPUT, {COleVariant(L"Web")}, &result), S_OK);
  EXPECT_EQ(c.name, CString(L"Web"));
  EXPECT_EQ(result.vt, VT_EMPTY);
  // A put with no value is a bad count. DISPID 1 has no put method, so a put on it is "member not
  // found" whatever the arguments.
  EXPECT_EQ(table().Invoke(c, 2, DISPATCH_PROPERTYPUT, {}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(table().Invoke(c, 1, DISPATCH_PROPERTYPUT, {COleVariant(1.0), COleVariant(SHORT(1)), COleVariant(1.0)}),
            DISP_E_MEMBERNOTFOUND);
}

TEST(OleDispatch, AMethodWithoutResultReturnsNothing) {
  Counter c;
  // result is preset to 1.0 to show that Invoke resets it to VT_EMPTY, because the entry's result
  // type is VT_EMPTY, even though save stored 5.
  COleVariant result(1.0);
  ASSERT_EQ(table().Invoke(c, 3, DISPATCH_METHOD, {COleVariant(L"a.qhscn")}, &result), S_OK);
  EXPECT_EQ(c.log, CString(L"a.qhscn"));
  EXPECT_EQ(result.vt, VT_EMPTY);
}

TEST(OleDispatch, FailuresAreReportedAndTheMethodIsNotCalled) {
  Counter c;
  // argErr is preset to 99 so the test can see it overwritten with the position of the offending
  // argument. That position is 1 for both the text "x" and 40000, which is beyond a SHORT's range.
  UINT argErr = 99;
  EXPECT_EQ(table().Invoke(c, 62, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(table().Invoke(c, 1, DISPATCH_METHOD, {COleVariant(1.0)}), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(table().Invoke(c, 1, DISPATCH_METHOD, {COleVariant(1.0), COleVariant(1.0), COleVariant(1.0)}),
            DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(table().Invoke(c, 1, DISPATCH_METHOD, {COleVariant(1.0), COleVariant(L"x")}, nullptr, nullptr, &argErr),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 1u);
  EXPECT_EQ(table().Invoke(c, 1, DISPATCH_METHOD, {COleVariant(1.0), COleVariant(40000.0)}, nullptr, nullptr, &argErr),
            DISP_E_OVERFLOW);
  EXPECT_EQ(argErr, 1u);
  // Plain doubles where by-reference doubles are declared are a type mismatch, not something to
  // coerce.
  EXPECT_EQ(table().Invoke(c, 4, DISPATCH_METHOD, {COleVariant(SHORT(1)), COleVariant(1.0), COleVariant(1.0)}),
            DISP_E_TYPEMISMATCH);
  // calls is still 0, so none of the refused calls reached an entry.
  EXPECT_EQ(c.calls, 0);

  EXCEPINFO info;
  EXPECT_EQ(table().Invoke(c, 6, DISPATCH_METHOD, {}, nullptr, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.wCode, 2);
  EXPECT_EQ(info.bstrDescription, CString(L"Object with that name already exists."));
}

namespace {

// A function that throws, paired with the code and description that DispatchExceptionInfo must
// produce from what it throws.
struct ThrownCase {
  void (*thrower)();
  WORD code;
  CString text;
};

}  // namespace

// Dispatch exceptions keep their own code; every other kind gets code 1 and its own message.
// Narrow and wide texts both arrive as wide text, and a thrown int gets a fixed fallback text.
TEST(OleDispatch, EveryThrownKindBecomesARefusalWithItsText) {
  const ThrownCase cases[] = {
      {[] { AfxThrowOleDispatchException(1002, L"Location does not lie inside of any triangle"); }, 1002,
       L"Location does not lie inside of any triangle"},
      {[] { AfxThrowOleDispatchException(1001, "Group not found."); }, 1001, L"Group not found."},
      {[] { throw CArchiveException(CArchiveException::endOfFile); }, 1,
       CArchiveException(CArchiveException::endOfFile).ErrorText()},
      {[] { throw CDBException(SQL_ERROR, CString(L"no such table")); }, 1, L"no such table"},
      {[] { throw CInvalidArgException(); }, 1, L"The parameter is incorrect."},
      {[] { throw sql_exception("database is locked"); }, 1, L"database is locked"},
      {[] { throw std::logic_error("Parent does not exist: Web"); }, 1, L"Parent does not exist: Web"},
      {[] { throw "Could not open, error is 80070002"; }, 1, L"Could not open, error is 80070002"},
      {[] { throw L"Not an IGES file"; }, 1, L"Not an IGES file"},
      {[] { throw 42; }, 1, L"Unexpected error."},
  };
  for (const auto& c : cases) {
    EXCEPINFO info;
    try {
      c.thrower();
    } catch (...) {
      // Called inside the handler, where the exception being handled is still the current one.
      DispatchExceptionInfo(info);
    }
    EXPECT_EQ(info.wCode, c.code) << wideToUtf8(c.text.GetString());
    EXPECT_EQ(info.bstrDescription, c.text);
    // Makes sure that no case expects an empty description, which could otherwise pass by default.
    EXPECT_FALSE(c.text.IsEmpty());
  }
}
