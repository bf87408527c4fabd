// PatternFields.inl: the field list of the AI pattern actor.

// ResultLocation is native-only bookkeeping: the int WaitForResult writes
// when the tutorial answers, kept per pattern so that two waiting patterns
// never redirect each other's result.
#define FIELDS_APattern(F) \
    F(Obj, AAIController, CurrentMember) \
    F(Int, ExpectedGoalId) \
    F(Int, hackLatentResult) \
    F(Byte, TransmissionType) \
    F(Ptr, INT, ResultLocation)
