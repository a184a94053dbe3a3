/*
 * Checks the name as an accessibility client would see it, on a real edit control inside a plain
 * parent window. Read asks for the control's client object, which sends WM_GETOBJECT through the
 * subclass that SetAccessibleName installs, so a test that wants the name must set it before
 * reading. The fixture owns the object it read last.
 */
#include "ui/win32/accessible_name.h"

// clang-format off
#include <windows.h>
#include <oleacc.h>
// clang-format on

#include <gtest/gtest.h>

#include <string>

namespace pryzmol::win32 {
namespace {

// What a screen reader asks for: the control's client object through
// WM_GETOBJECT, here from the same thread, so without a second process.
class AccessibleNameTest : public ::testing::Test {
 protected:
  AccessibleNameTest()
      : parent_(CreateWindowExW(0, L"STATIC", L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)),
        edit_(CreateWindowExW(0, L"EDIT", L"Ala ma kota", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10,
                              10, 200, 100, parent_, nullptr, GetModuleHandleW(nullptr), nullptr)) {
    // Apartment-threaded COM for this test's thread, matched by CoUninitialize in the destructor.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  }
  ~AccessibleNameTest() override {
    // The object is released while COM is still up. Destroying the parent destroys the edit
    // control too, and with it the stored name.
    if (accessible_ != nullptr) accessible_->Release();
    DestroyWindow(parent_);
    CoUninitialize();
  }

  // The control's client object, as AccessibleObjectFromWindow gives it.
  IAccessible* Read() {
    // Drops the object of an earlier call. The fixture keeps the reference, so callers must not
    // release what they get.
    if (accessible_ != nullptr) accessible_->Release();
    accessible_ = nullptr;
    // The IID through __uuidof: the name IID_IAccessible can link to an
    // import stub in the 64-bit build (see accessible_name.cc).
    const HRESULT result =
        AccessibleObjectFromWindow(edit_, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&accessible_));
    EXPECT_TRUE(SUCCEEDED(result)) << std::hex << result;
    return accessible_;
  }

  // The VARIANT that means the control itself and not one of its children.
  static VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
  }

  static std::wstring Name(IAccessible* accessible) {
    BSTR name = nullptr;
    // Anything but S_OK counts as no name, S_FALSE included, which MSAA uses for an empty answer.
    if (accessible->get_accName(Self(), &name) != S_OK || name == nullptr) return L"(none)";
    std::wstring text(name);
    SysFreeString(name);
    return text;
  }

  // Declared before `edit_`, because members are initialised in this order and the edit control
  // needs its parent.
  HWND parent_;
  HWND edit_;
  IAccessible* accessible_ = nullptr;
};

TEST_F(AccessibleNameTest, TheControlReadsWithTheGivenNameAndTheSystemsRoleAndValue) {
  ASSERT_TRUE(SetAccessibleName(edit_, L"Tekst"));
  IAccessible* accessible = Read();
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(Name(accessible), L"Tekst");

  VARIANT role;
  VariantInit(&role);
  ASSERT_EQ(accessible->get_accRole(Self(), &role), S_OK);
  ASSERT_EQ(role.vt, VT_I4);
  // Role and value show that the wrapper still hands on the system's answers: the value is the
  // text in the box, not the name.
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);

  BSTR value = nullptr;
  ASSERT_EQ(accessible->get_accValue(Self(), &value), S_OK);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::wstring(value), L"Ala ma kota");
  SysFreeString(value);
}

TEST_F(AccessibleNameTest, TheObjectSaysWhichWindowItStandsFor) {
  ASSERT_TRUE(SetAccessibleName(edit_, L"Tekst"));
  IAccessible* accessible = Read();
  ASSERT_NE(accessible, nullptr);
  IOleWindow* window = nullptr;
  ASSERT_EQ(accessible->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)), S_OK);
  HWND handle = nullptr;
  EXPECT_EQ(window->GetWindow(&handle), S_OK);
  EXPECT_EQ(handle, edit_);
  // QueryInterface added a reference of its own, apart from the one the fixture holds.
  window->Release();
}

// The counterpart to the first test: without SetAccessibleName the name "Tekst" must not appear,
// so there it can only come from the call.
TEST_F(AccessibleNameTest, WithoutANameTheControlKeepsTheSystemsAnswer) {
  IAccessible* accessible = Read();
  ASSERT_NE(accessible, nullptr);
  EXPECT_NE(Name(accessible), L"Tekst");
}

}  // namespace
}  // namespace pryzmol::win32
