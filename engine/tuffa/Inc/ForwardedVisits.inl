// ForwardedVisits.inl: the visited classes whose visit, in a forwarding
// visitor, goes on to the visit of the class they derive from:
// TUFFA_FORWARDED(Class, Base). Expanded into the declarations and the
// bodies of both forwarding visitors.
TUFFA_FORWARDED(Page, Area)
TUFFA_FORWARDED(Button, Area)
TUFFA_FORWARDED(CheckBox, Button)
TUFFA_FORWARDED(Cursor, Area)
TUFFA_FORWARDED(Focusable, Element)
TUFFA_FORWARDED(PageFocusable, Focusable)
TUFFA_FORWARDED(Checkable, Focusable)
TUFFA_FORWARDED(Radioable, Checkable)
TUFFA_FORWARDED(AutonomousAreaInstance, AreaInstance)
TUFFA_FORWARDED(PageInstance, AutonomousAreaInstance)
TUFFA_FORWARDED(ButtonInstance, AutonomousAreaInstance)
TUFFA_FORWARDED(CheckBoxInstance, ButtonInstance)
TUFFA_FORWARDED(RadioButtonInstance, CheckBoxInstance)
TUFFA_FORWARDED(ActionGotoFrame, ActionArea)
TUFFA_FORWARDED(ActionStop, ActionArea)
TUFFA_FORWARDED(ActionContinue, ActionArea)
TUFFA_FORWARDED(ActionPushPage, ActionArea)
