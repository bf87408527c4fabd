// Rank titles by language (English, French, German, Spanish, Italian,
// Japanese), rank 1 first; ISO 8859-1 in octal escapes.
{ "Samurai", "Warrior", "Disciple", "Novice", "Rookie" },   // English
{ "Samoura\357", "Guerrier", "Disciple", "Novice", "D\351butant" },   // French
{ "Samurai", "Krieger", "Sch\374ler", "Anf\344nger", "Rekrut" },   // German
{ "Samur\341i", "Guerrero", "Disc\355pulo", "Iniciado", "Novato" },   // Spanish
{ "Samurai", "Guerriero", "Discepolo", "Neofita", "Principiante" },   // Italian
{ "Samurai", "Warrior", "Disciple", "Novice", "Rookie" },   // Japanese
