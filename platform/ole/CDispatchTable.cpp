/*
 * Supplies the non-template work behind the dispatch table. Names are folded into the one key form
 * that both the constructor and GetIDOfName use. Arguments are coerced to the entry's types before
 * Invoke calls a method. Whatever a method throws is converted to a COleDispatchException and
 * copied into EXCEPINFO.
 */
#include "platform/ole/CDispatchTable.h"

#include <exception>
#include <new>

std::wstring DispatchFoldName(const wchar_t* name) {
  // A null name folds to the empty text; only ASCII capitals are lowered below.
  std::wstring folded = name ? name : L"";
  for (wchar_t& c : folded)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return folded;
}

HRESULT DispatchCoerceArguments(const std::vector<VARTYPE>& params, std::vector<COleVariant>& args, UINT* argErr) {
  if (args.size() != params.size()) return DISP_E_BADPARAMCOUNT;
  for (std::size_t i = 0; i < params.size(); ++i) {
    // Each argument is coerced on a copy, so the one that fails keeps its original value, while
    // earlier ones stay coerced.
    COleVariant coerced = args[i];
    if (HRESULT hr = coerced.ChangeType(params[i]); hr != S_OK) {
      if (argErr) *argErr = static_cast<UINT>(i);
      return hr;
    }
    args[i] = std::move(coerced);
  }
  return S_OK;
}

void AfxRethrowAsOleDispatchException() {
  try {
    throw;
  } catch (const COleDispatchException&) {
    // A dispatch exception is rethrown as the same object, keeping its code and help context.
    throw;
  } catch (const std::bad_alloc&) {
    // "std::bad_alloc" says nothing to a macro's writer.
    throw COleDispatchException(kOutOfMemoryCode, kOutOfMemoryText);
  } catch (const CException& e) {
    throw COleDispatchException(1, e.ErrorText());
  } catch (const std::exception& e) {
    throw COleDispatchException(1, CString(e.what()));
  } catch (const char* text) {
    throw COleDispatchException(1, CString(text ? text : ""));
  } catch (const wchar_t* text) {
    throw COleDispatchException(1, text ? text : L"");
  } catch (...) {
    throw COleDispatchException(1, L"Unexpected error.");
  }
}

void DispatchExceptionInfo(EXCEPINFO& info) {
  try {
    // The conversion throws a COleDispatchException in every case, so this handler always runs;
    // the caller must already be inside a catch.
    AfxRethrowAsOleDispatchException();
  } catch (const COleDispatchException& e) {
    info.wCode = e.m_wCode;
    info.bstrDescription = e.m_strDescription;
    info.dwHelpContext = e.m_dwHelpContext;
  }
}
