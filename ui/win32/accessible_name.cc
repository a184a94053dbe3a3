/*
 * Gives a control a spoken name by subclassing its window and answering WM_GETOBJECT.
 * SetAccessibleName stores the name on the heap and hands it to NamedControlProcedure as the
 * subclass data. When the control's client object is asked for, that procedure has the system
 * build its standard object, wraps it in a NamedAccessible and returns the wrapper. The wrapper
 * answers the name itself and passes the other accessibility calls on. The stored name lives until
 * WM_NCDESTROY, while a wrapper lives by its reference count and may outlast the control.
 */
#include "ui/win32/accessible_name.h"

// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>
// clang-format on

#include <utility>

namespace pryzmol::win32 {
namespace {

// Together with the procedure's address this identifies the subclass, so installing and removing
// must use the same value.
constexpr UINT_PTR kSubclassId = 0x5057;  // "PW"

// Not IID_IAccessible: x86-64 mingw-w64's liboleacc.a exports that name as
// code, so the linker can hand over the address of an import stub, whose
// bytes then pass for the GUID and every request fails in the 64-bit build.
constexpr IID kAccessibleId = __uuidof(IAccessible);

// The system's own accessible object for the control, with one answer
// changed: the name of the control itself. Everything else, children, role,
// value (the text), state and location, is the system's.
class NamedAccessible final : public IAccessible, public IOleWindow {
 public:
  // Takes over the caller's reference to `standard` without an AddRef; the destructor gives it
  // back. The name is copied, because a client may still hold this object after the control has
  // gone and freed its string.
  NamedAccessible(IAccessible* standard, HWND control, const std::wstring& name)
      : standard_(standard), control_(control), name_(name) {}
  // A copy would release `standard_` a second time.
  NamedAccessible(const NamedAccessible&) = delete;
  NamedAccessible& operator=(const NamedAccessible&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    // The two bases have separate vtables, so the cast decides which pointer the caller gets.
    // IUnknown is always answered through IAccessible, since COM compares that pointer to tell
    // whether two interfaces belong to one object.
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) ||
        IsEqualIID(id, kAccessibleId)) {
      *object = static_cast<IAccessible*>(this);
    } else if (IsEqualIID(id, IID_IOleWindow)) {
      *object = static_cast<IOleWindow*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    // Only a successful request adds a reference, which the caller must release.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    // Interlocked, so the count stays right when references are taken and dropped on different
    // threads.
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local, because after `delete this` no member may be read.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IOleWindow: which window this object stands for.
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (window == nullptr) return E_POINTER;
    *window = control_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(id, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument_error) override {
    return standard_->Invoke(member, id, locale, flags, parameters, result, exception,
                             argument_error);
  }

  // IAccessible: the name, ours for the control itself.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (name == nullptr) return E_POINTER;
    // CHILDID_SELF is 0, so VT_I4 with 0 gets our name, while a child number such as 1 goes to the
    // system's object.
    if (child.vt == VT_I4 && child.lVal == CHILDID_SELF) {
      *name = SysAllocString(name_.c_str());
      // The caller owns the string and frees it with SysFreeString. Null here can only mean that
      // memory ran out, as name_.c_str() is never null.
      return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    return standard_->get_accName(child, name);
  }

  // IAccessible: the rest, the system's.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    // From here on arguments and results pass through unchanged, error codes included, so null
    // pointers are left to the system's object to judge.
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    return standard_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    return standard_->get_accRole(child, role);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return standard_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return standard_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
    return standard_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    // This does not touch `name_`, so get_accName goes on answering the name given at
    // construction.
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  // Private, so the object can't stand on the stack or be deleted from outside; Release is the way
  // it ends.
  ~NamedAccessible() { standard_->Release(); }

  // Holds one reference, released in the destructor.
  IAccessible* standard_;
  // Only a handle, not owned; it may name a destroyed window if a client keeps the object long
  // enough.
  HWND control_;
  std::wstring name_;
  // Starts at 1 for the creator, so NamedControlProcedure must call Release once when it is done.
  LONG references_ = 1;
};

// Runs ahead of the control's own procedure. What it doesn't answer goes on to DefSubclassProc, so
// the control otherwise behaves as before.
LRESULT CALLBACK NamedControlProcedure(HWND control, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR, DWORD_PTR data) {
  const auto* name = reinterpret_cast<const std::wstring*>(data);
  switch (message) {
    case WM_GETOBJECT:
      // Object ids are 32-bit and OBJID_CLIENT is negative (-4). The cast drops the upper half of
      // a 64-bit lparam, which may arrive without sign extension.
      if (static_cast<LONG>(lparam) == OBJID_CLIENT) {
        IAccessible* standard = nullptr;
        // On failure the message falls through to DefSubclassProc, and the control answers as if
        // it had no given name.
        if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, kAccessibleId,
                                                reinterpret_cast<void**>(&standard)))) {
          auto* named = new NamedAccessible(standard, control, *name);
          // Turns the object into a value that can cross to the asking process; `wparam` must be
          // handed on as it came. The value has to be the message's result.
          const LRESULT result =
              LresultFromObject(kAccessibleId, wparam, static_cast<IAccessible*>(named));
          // Drops the creator's reference, only after LresultFromObject has taken what it needs.
          // Released earlier, the object would be deleted before use.
          named->Release();
          return result;
        }
      }
      break;
    case WM_NCDESTROY:
      // WM_NCDESTROY is the last message a window gets. The subclass goes first, so nothing can
      // reach the name once it is freed; the message itself still travels on below.
      RemoveWindowSubclass(control, NamedControlProcedure, kSubclassId);
      delete name;
      break;
    default:
      break;
  }
  return DefSubclassProc(control, message, wparam, lparam);
}

}  // namespace

// Must be called on the thread that owns the control, as SetWindowSubclass does not work across
// threads.
bool SetAccessibleName(HWND control, std::wstring name) {
  auto* kept = new std::wstring(std::move(name));
  // On success the string belongs to the subclass and is freed at WM_NCDESTROY; on failure that
  // message never reaches our procedure, so it is freed here.
  if (!SetWindowSubclass(control, NamedControlProcedure, kSubclassId,
                         reinterpret_cast<DWORD_PTR>(kept))) {
    delete kept;
    return false;
  }
  return true;
}

}  // namespace pryzmol::win32
