<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>tlyview</name>
    <message>
        <source>1</source>
        <extracomment>Cancel</extracomment>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>2</source>
        <extracomment>&amp;Help</extracomment>
        <translation>A&amp;yuda</translation>
    </message>
    <message>
        <source>5</source>
        <extracomment>&amp;Yes</extracomment>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>6</source>
        <extracomment>&amp;No</extracomment>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>7</source>
        <extracomment>&amp;Close</extracomment>
        <translation>&amp;Cerrar</translation>
    </message>
    <message>
        <source>8</source>
        <extracomment>&amp;Ignore</extracomment>
        <translation>&amp;Ignorar</translation>
    </message>
    <message>
        <source>18</source>
        <extracomment>&amp;Open</extracomment>
        <translation>&amp;Abrir</translation>
    </message>
    <message>
        <source>22</source>
        <extracomment>Message:</extracomment>
        <translation>Mensaje:</translation>
    </message>
    <message>
        <source>26</source>
        <extracomment>Invalid command line parameters.</extracomment>
        <translation>Parámetros de línea de comandos no válidos.</translation>
    </message>
    <message>
        <source>27</source>
        <extracomment>Cannot write the file.</extracomment>
        <translation>No se puede escribir el archivo.</translation>
    </message>
    <message>
        <source>28</source>
        <extracomment>File does not exist:</extracomment>
        <translation>El archivo no existe:</translation>
    </message>
    <message>
        <source>29</source>
        <extracomment>No such file or folder:</extracomment>
        <translation>No existe el archivo o la carpeta:</translation>
    </message>
    <message>
        <source>31</source>
        <extracomment>Database opening error.</extracomment>
        <translation>Error al abrir la base de datos.</translation>
    </message>
    <message>
        <source>43</source>
        <extracomment>%s software not found.</extracomment>
        <translation>No se encontró el software %s.</translation>
    </message>
    <message>
        <source>58</source>
        <extracomment>Changing printer or its properties will cause the report reformatting. Continue?</extracomment>
        <translation>Cambiar la impresora o sus propiedades volverá a formatear el informe. ¿Continuar?</translation>
    </message>
    <message>
        <source>59</source>
        <extracomment>Printer %s not found.</extracomment>
        <translation>No se encontró la impresora %s.</translation>
    </message>
    <message>
        <source>60</source>
        <extracomment>Select the printer from the list:</extracomment>
        <translation>Seleccione la impresora de la lista:</translation>
    </message>
    <message>
        <source>78</source>
        <extracomment>There is no printer currently selected.</extracomment>
        <translation>No hay ninguna impresora seleccionada.</translation>
    </message>
    <message>
        <source>79</source>
        <extracomment>Passwords are not identical.</extracomment>
        <translation>Las contraseñas no coinciden.</translation>
    </message>
    <message>
        <source>82</source>
        <extracomment>Incorrect data.</extracomment>
        <translation>Datos incorrectos.</translation>
    </message>
    <message>
        <source>93</source>
        <extracomment>File %s does not exist.</extracomment>
        <translation>El archivo %s no existe.</translation>
    </message>
    <message>
        <source>98</source>
        <extracomment>Invalid parameter.</extracomment>
        <translation>Parámetro no válido.</translation>
    </message>
    <message>
        <source>100</source>
        <extracomment>Data type required.</extracomment>
        <translation>Se requiere el tipo de datos.</translation>
    </message>
    <message>
        <source>114</source>
        <extracomment>Value required.</extracomment>
        <translation>Se requiere un valor.</translation>
    </message>
    <message>
        <source>118</source>
        <extracomment>Consider using Tallyra Viewer %s-bit.</extracomment>
        <translation>Considere usar Tallyra Viewer de %s bits.</translation>
    </message>
    <message>
        <source>119</source>
        <extracomment>Please check the connection string:</extracomment>
        <translation>Compruebe la cadena de conexión:</translation>
    </message>
    <message>
        <source>143</source>
        <extracomment>Database:</extracomment>
        <translation>Base de datos:</translation>
    </message>
    <message>
        <source>148</source>
        <extracomment>Please check your user name and password.</extracomment>
        <translation>Compruebe su nombre de usuario y contraseña.</translation>
    </message>
    <message>
        <source>149</source>
        <extracomment>An unknown error occurred.</extracomment>
        <translation>Se produjo un error desconocido.</translation>
    </message>
    <message>
        <source>155</source>
        <extracomment>Unknown database: %s</extracomment>
        <translation>Base de datos desconocida: %s</translation>
    </message>
    <message>
        <source>156</source>
        <extracomment>Unknown data format.</extracomment>
        <translation>Formato de datos desconocido.</translation>
    </message>
    <message>
        <source>157</source>
        <extracomment>Warning:</extracomment>
        <translation>Advertencia:</translation>
    </message>
    <message>
        <source>161</source>
        <extracomment>Use Ctrl + mouse wheel to zoom in/out</extracomment>
        <translation>Ctrl + rueda del ratón para acercar/alejar</translation>
    </message>
    <message>
        <source>171</source>
        <extracomment>Incorrect password.</extracomment>
        <translation>Contraseña incorrecta.</translation>
    </message>
    <message>
        <source>179</source>
        <extracomment>Invalid variable name: &apos;%s&apos;.</extracomment>
        <translation>Nombre de variable no válido: &apos;%s&apos;.</translation>
    </message>
    <message>
        <source>180</source>
        <extracomment>Macro values list does not match the macro names list.</extracomment>
        <translation>La lista de valores de macros no coincide con la lista de nombres de macros.</translation>
    </message>
    <message>
        <source>181</source>
        <extracomment>Parameter values list does not match the parameter names list.</extracomment>
        <translation>La lista de valores de parámetros no coincide con la lista de nombres de parámetros.</translation>
    </message>
    <message>
        <source>182</source>
        <extracomment>Parameter types list does not match the parameter names list.</extracomment>
        <translation>La lista de tipos de parámetros no coincide con la lista de nombres de parámetros.</translation>
    </message>
    <message>
        <source>183</source>
        <extracomment>Variable values list does not match the variable names list.</extracomment>
        <translation>La lista de valores de variables no coincide con la lista de nombres de variables.</translation>
    </message>
    <message>
        <source>192</source>
        <extracomment>N&amp;ever ask me again</extracomment>
        <translation>No volv&amp;er a preguntar</translation>
    </message>
    <message>
        <source>193</source>
        <extracomment>You can revert this option through Options | Environment... | Confirmations</extracomment>
        <translation>Puede revertir esta opción en Options | Environment... | Confirmations</translation>
    </message>
    <message>
        <source>194</source>
        <extracomment>Help file &apos;%s&apos; does not exist.</extracomment>
        <translation>El archivo de ayuda &apos;%s&apos; no existe.</translation>
    </message>
    <message>
        <source>195</source>
        <extracomment>Help file &apos;%s&apos; is out of date.</extracomment>
        <translation>El archivo de ayuda &apos;%s&apos; está desactualizado.</translation>
    </message>
    <message>
        <source>196</source>
        <extracomment>You can either download help file from the program website or use online help. In the latter case, internet connection is required.</extracomment>
        <translation>Puede descargar el archivo de ayuda del sitio web del programa o usar la ayuda en línea. En este último caso se necesita conexión a Internet.</translation>
    </message>
    <message>
        <source>197</source>
        <extracomment>Do you wish to use the online help?</extracomment>
        <translation>¿Desea usar la ayuda en línea?</translation>
    </message>
    <message>
        <source>204</source>
        <extracomment>All files (*.*)|*.*</extracomment>
        <translation>Todos los archivos (*.*)|*.*</translation>
    </message>
    <message>
        <source>205</source>
        <extracomment>Select a file</extracomment>
        <translation>Seleccione un archivo</translation>
    </message>
    <message>
        <source>207</source>
        <extracomment>Text files (*.txt)|*.txt</extracomment>
        <translation>Archivos de texto (*.txt)|*.txt</translation>
    </message>
    <message>
        <source>215</source>
        <extracomment>Save Picture</extracomment>
        <translation>Guardar imagen</translation>
    </message>
    <message>
        <source>218</source>
        <extracomment>PDF documents (*.pdf)|*.pdf</extracomment>
        <translation>Documentos PDF (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>220</source>
        <extracomment>Bitmap images (*.bmp)|*.bmp</extracomment>
        <translation>Imágenes de mapa de bits (*.bmp)|*.bmp</translation>
    </message>
    <message>
        <source>221</source>
        <extracomment>JPEG images (*.jpg, *.jpeg)|*.jpg;*.jpeg</extracomment>
        <translation>Imágenes JPEG (*.jpg, *.jpeg)|*.jpg;*.jpeg</translation>
    </message>
    <message>
        <source>223</source>
        <extracomment>Export report to file</extracomment>
        <translation>Exportar informe a archivo</translation>
    </message>
    <message>
        <source>224</source>
        <extracomment>HTML documents (*.html, *.htm)|*.html;*.htm</extracomment>
        <translation>Documentos HTML (*.html, *.htm)|*.html;*.htm</translation>
    </message>
    <message>
        <source>231</source>
        <extracomment>Microsoft Excel workbooks (*.xls, *.xlsx, *.xlsm, *.xlsb)|*.xls;*.xlsx;*.xlsm;*.xlsb</extracomment>
        <translation>Libros de Microsoft Excel (*.xls, *.xlsx, *.xlsm, *.xlsb)|*.xls;*.xlsx;*.xlsm;*.xlsb</translation>
    </message>
    <message>
        <source>233</source>
        <extracomment>Microsoft Excel 2007+ workbooks (*.xlsx)|*.xlsx</extracomment>
        <translation>Libros de Microsoft Excel 2007+ (*.xlsx)|*.xlsx</translation>
    </message>
    <message>
        <source>239</source>
        <extracomment>Metafiles (*.emf, *.wmf)|*.emf;*.wmf</extracomment>
        <translation>Metarchivos (*.emf, *.wmf)|*.emf;*.wmf</translation>
    </message>
    <message>
        <source>241</source>
        <extracomment>Executable files|*.exe</extracomment>
        <translation>Archivos ejecutables|*.exe</translation>
    </message>
    <message>
        <source>243</source>
        <extracomment>Dynamic report templates (*.drq)|*.drq</extracomment>
        <translation>Plantillas de informes dinámicos (*.drq)|*.drq</translation>
    </message>
    <message>
        <source>244</source>
        <extracomment>Static reports (*.srq)|*.srq</extracomment>
        <translation>Informes estáticos (*.srq)|*.srq</translation>
    </message>
    <message>
        <source>245</source>
        <extracomment>All reports (*.drq, *.srq)|*.drq;*.srq</extracomment>
        <translation>Todos los informes (*.drq, *.srq)|*.drq;*.srq</translation>
    </message>
    <message>
        <source>247</source>
        <extracomment>GIF images (*.gif)|*.gif</extracomment>
        <translation>Imágenes GIF (*.gif)|*.gif</translation>
    </message>
    <message>
        <source>248</source>
        <extracomment>PNG images (*.png)|*.png</extracomment>
        <translation>Imágenes PNG (*.png)|*.png</translation>
    </message>
    <message>
        <source>319</source>
        <extracomment>About...</extracomment>
        <translation>Acerca de...</translation>
    </message>
    <message>
        <source>331</source>
        <extracomment>Preferences...</extracomment>
        <translation>Preferencias...</translation>
    </message>
    <message>
        <source>338</source>
        <extracomment>Help</extracomment>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>347</source>
        <extracomment>&amp;Reopen</extracomment>
        <translation>&amp;Recientes</translation>
    </message>
    <message>
        <source>505</source>
        <extracomment>Select file</extracomment>
        <translation>Seleccionar archivo</translation>
    </message>
    <message>
        <source>514</source>
        <extracomment>Copy</extracomment>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>531</source>
        <extracomment>Edit</extracomment>
        <translation>Editar</translation>
    </message>
    <message>
        <source>903</source>
        <extracomment>Opening database...</extracomment>
        <translation>Abriendo la base de datos...</translation>
    </message>
    <message>
        <source>912</source>
        <extracomment>Exporting data...</extracomment>
        <translation>Exportando datos...</translation>
    </message>
    <message>
        <source>4007</source>
        <extracomment>Connection string</extracomment>
        <translation>Cadena de conexión</translation>
    </message>
    <message>
        <source>20001</source>
        <extracomment>Database Login</extracomment>
        <translation>Inicio de sesión en la base de datos</translation>
    </message>
    <message>
        <source>20003</source>
        <extracomment>User name:</extracomment>
        <translation>Nombre de usuario:</translation>
    </message>
    <message>
        <source>20004</source>
        <extracomment>Password:</extracomment>
        <translation>Contraseña:</translation>
    </message>
    <message>
        <source>20006</source>
        <extracomment>Confirm password:</extracomment>
        <translation>Confirmar contraseña:</translation>
    </message>
    <message>
        <source>20007</source>
        <extracomment>Password</extracomment>
        <translation>Contraseña</translation>
    </message>
    <message>
        <source>20008</source>
        <extracomment>Connection string:</extracomment>
        <translation>Cadena de conexión:</translation>
    </message>
    <message>
        <source>20016</source>
        <extracomment>Password protection</extracomment>
        <translation>Protección con contraseña</translation>
    </message>
    <message>
        <source>20089</source>
        <extracomment>Error</extracomment>
        <translation>Error</translation>
    </message>
    <message>
        <source>20282</source>
        <extracomment>Query parameter</extracomment>
        <translation>Parámetro de consulta</translation>
    </message>
    <message>
        <source>20283</source>
        <extracomment>&amp;Value:</extracomment>
        <translation>&amp;Valor:</translation>
    </message>
    <message>
        <source>20284</source>
        <extracomment>&amp;Data type:</extracomment>
        <translation>Tipo de &amp;datos:</translation>
    </message>
    <message>
        <source>20285</source>
        <extracomment>&amp;Null value</extracomment>
        <translation>Valor &amp;nulo</translation>
    </message>
    <message>
        <source>20286</source>
        <extracomment>Today</extracomment>
        <translation>Hoy</translation>
    </message>
    <message>
        <source>20287</source>
        <extracomment>Yesterday</extracomment>
        <translation>Ayer</translation>
    </message>
    <message>
        <source>20288</source>
        <extracomment>Tomorrow</extracomment>
        <translation>Mañana</translation>
    </message>
    <message>
        <source>20289</source>
        <extracomment>Now</extracomment>
        <translation>Ahora</translation>
    </message>
    <message>
        <source>20310</source>
        <extracomment>English</extracomment>
        <translation>Inglés</translation>
    </message>
    <message>
        <source>20311</source>
        <extracomment>German</extracomment>
        <translation>Alemán</translation>
    </message>
    <message>
        <source>20313</source>
        <extracomment>Spanish</extracomment>
        <translation>Español</translation>
    </message>
    <message>
        <source>20315</source>
        <extracomment>French</extracomment>
        <translation>Francés</translation>
    </message>
    <message>
        <source>20316</source>
        <extracomment>Ukrainian</extracomment>
        <translation>Ucraniano</translation>
    </message>
    <message>
        <source>20317</source>
        <extracomment>Polish</extracomment>
        <translation>Polaco</translation>
    </message>
    <message>
        <source>20320</source>
        <extracomment>Language</extracomment>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>20451</source>
        <extracomment>Parameter Request</extracomment>
        <translation>Solicitud de parámetro</translation>
    </message>
    <message>
        <source>20452</source>
        <extracomment>Location of Tallyra:</extracomment>
        <translation>Ubicación de Tallyra:</translation>
    </message>
    <message>
        <source>20602</source>
        <extracomment>Database drivers</extracomment>
        <translation>Controladores de bases de datos</translation>
    </message>
    <message>
        <source>20603</source>
        <extracomment>Select a driver:</extracomment>
        <translation>Seleccione un controlador:</translation>
    </message>
    <message>
        <source>20701</source>
        <extracomment>Export options</extracomment>
        <translation>Opciones de exportación</translation>
    </message>
    <message>
        <source>20702</source>
        <extracomment>Encoding:</extracomment>
        <translation>Codificación:</translation>
    </message>
    <message>
        <source>20703</source>
        <extracomment>Field separator</extracomment>
        <translation>Separador de campos</translation>
    </message>
    <message>
        <source>20704</source>
        <extracomment>Tab</extracomment>
        <translation>Tabulador</translation>
    </message>
    <message>
        <source>20705</source>
        <extracomment>Space</extracomment>
        <translation>Espacio</translation>
    </message>
    <message>
        <source>20706</source>
        <extracomment>Comma</extracomment>
        <translation>Coma</translation>
    </message>
    <message>
        <source>20707</source>
        <extracomment>Semicolon</extracomment>
        <translation>Punto y coma</translation>
    </message>
    <message>
        <source>20708</source>
        <extracomment>Another</extracomment>
        <translation>Otro</translation>
    </message>
    <message>
        <source>20709</source>
        <extracomment>Ignore difference in pixels between table cells</extracomment>
        <translation>Ignorar la diferencia en píxeles entre celdas de la tabla</translation>
    </message>
    <message>
        <source>20710</source>
        <extracomment>horizontally</extracomment>
        <translation>horizontalmente</translation>
    </message>
    <message>
        <source>20711</source>
        <extracomment>vertically</extracomment>
        <translation>verticalmente</translation>
    </message>
    <message>
        <source>20712</source>
        <extracomment>Target image format:</extracomment>
        <translation>Formato de imagen de destino:</translation>
    </message>
    <message>
        <source>30201</source>
        <extracomment>Preferences</extracomment>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>30220</source>
        <extracomment>(requires Internet connection)</extracomment>
        <translation>(requiere conexión a Internet)</translation>
    </message>
    <message>
        <source>30224</source>
        <extracomment>Online Help</extracomment>
        <translation>Ayuda en línea</translation>
    </message>
    <message>
        <source>30225</source>
        <extracomment>Tool Buttons</extracomment>
        <translation>Botones de herramientas</translation>
    </message>
    <message>
        <source>30226</source>
        <extracomment>Flat</extracomment>
        <translation>Planos</translation>
    </message>
    <message>
        <source>30227</source>
        <extracomment>Transparent</extracomment>
        <translation>Transparentes</translation>
    </message>
    <message>
        <source>30228</source>
        <extracomment>Show hints</extracomment>
        <translation>Mostrar sugerencias</translation>
    </message>
    <message>
        <source>40001</source>
        <extracomment>Description</extracomment>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>40003</source>
        <extracomment>Engine version</extracomment>
        <translation>Versión del motor</translation>
    </message>
    <message>
        <source>40004</source>
        <extracomment>Printer</extracomment>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>40010</source>
        <extracomment>Author</extracomment>
        <translation>Autor</translation>
    </message>
    <message>
        <source>40012</source>
        <extracomment>Document title</extracomment>
        <translation>Título del documento</translation>
    </message>
    <message>
        <source>40013</source>
        <extracomment>Duplex mode</extracomment>
        <translation>Modo dúplex</translation>
    </message>
    <message>
        <source>40014</source>
        <extracomment>Paper source</extracomment>
        <translation>Origen del papel</translation>
    </message>
    <message>
        <source>40015</source>
        <extracomment>Changed by</extracomment>
        <translation>Modificado por</translation>
    </message>
    <message>
        <source>40018</source>
        <extracomment>Report engine version</extracomment>
        <translation>Versión del motor de informes</translation>
    </message>
    <message>
        <source>40021</source>
        <extracomment>Report version</extracomment>
        <translation>Versión del informe</translation>
    </message>
    <message>
        <source>40039</source>
        <extracomment>Orientation</extracomment>
        <translation>Orientación</translation>
    </message>
    <message>
        <source>40041</source>
        <extracomment>Paper size</extracomment>
        <translation>Tamaño del papel</translation>
    </message>
    <message>
        <source>40072</source>
        <extracomment>Default printer</extracomment>
        <translation>Impresora predeterminada</translation>
    </message>
    <message>
        <source>40079</source>
        <extracomment>Report Properties</extracomment>
        <translation>Propiedades del informe</translation>
    </message>
    <message>
        <source>40084</source>
        <extracomment>Portrait</extracomment>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>40085</source>
        <extracomment>Landscape</extracomment>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>40172</source>
        <extracomment>File name</extracomment>
        <translation>Nombre de archivo</translation>
    </message>
    <message>
        <source>40497</source>
        <extracomment>Find</extracomment>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>40701</source>
        <extracomment>Values of property &apos;On first page&apos; of band %s and its related bands differs</extracomment>
        <translation>Los valores de la propiedad &apos;On first page&apos; de la banda %s y sus bandas relacionadas difieren</translation>
    </message>
    <message>
        <source>40702</source>
        <extracomment>Group related band(s) visible, but the corresponding grouping expression not assigned</extracomment>
        <translation>Hay bandas de grupo visibles, pero no se asignó la expresión de agrupación correspondiente</translation>
    </message>
    <message>
        <source>40703</source>
        <extracomment>Grouping expression assigned, but grouping features never used in report</extracomment>
        <translation>Expresión de agrupación asignada, pero la agrupación nunca se usa en el informe</translation>
    </message>
    <message>
        <source>40711</source>
        <extracomment>Object &apos;%s&apos; refers to unknown field</extracomment>
        <translation>El objeto &apos;%s&apos; hace referencia a un campo desconocido</translation>
    </message>
    <message>
        <source>40712</source>
        <extracomment>Object &apos;%s&apos;: picture not assigned</extracomment>
        <translation>Objeto &apos;%s&apos;: imagen no asignada</translation>
    </message>
    <message>
        <source>40713</source>
        <extracomment>Object &apos;%s&apos;: expression not specified</extracomment>
        <translation>Objeto &apos;%s&apos;: expresión no especificada</translation>
    </message>
    <message>
        <source>40714</source>
        <extracomment>Object &apos;%s&apos;: text not specified</extracomment>
        <translation>Objeto &apos;%s&apos;: texto no especificado</translation>
    </message>
    <message>
        <source>40715</source>
        <extracomment>Object &apos;%s&apos;: file name not specified</extracomment>
        <translation>Objeto &apos;%s&apos;: nombre de archivo no especificado</translation>
    </message>
    <message>
        <source>40716</source>
        <extracomment>Object &apos;%s&apos;: file does not exist</extracomment>
        <translation>Objeto &apos;%s&apos;: el archivo no existe</translation>
    </message>
    <message>
        <source>40717</source>
        <extracomment>Function &apos;%s&apos; is not supported</extracomment>
        <translation>La función &apos;%s&apos; no es compatible</translation>
    </message>
    <message>
        <source>40718</source>
        <extracomment>Function &apos;%s&apos; is obsolete</extracomment>
        <translation>La función &apos;%s&apos; está obsoleta</translation>
    </message>
    <message>
        <source>40732</source>
        <extracomment>First Page</extracomment>
        <translation>Primera página</translation>
    </message>
    <message>
        <source>40733</source>
        <extracomment>Previous Page</extracomment>
        <translation>Página anterior</translation>
    </message>
    <message>
        <source>40734</source>
        <extracomment>Next Page</extracomment>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <source>40735</source>
        <extracomment>Last Page</extracomment>
        <translation>Última página</translation>
    </message>
    <message>
        <source>40736</source>
        <extracomment>Print</extracomment>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>40737</source>
        <extracomment>Export</extracomment>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>40738</source>
        <extracomment>Copy Page to Clipboard</extracomment>
        <translation>Copiar página al portapapeles</translation>
    </message>
    <message>
        <source>40740</source>
        <extracomment>Nonprintable Area Borders</extracomment>
        <translation>Bordes del área no imprimible</translation>
    </message>
    <message>
        <source>40741</source>
        <extracomment>Help</extracomment>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>40742</source>
        <extracomment>Report Warnings</extracomment>
        <translation>Advertencias del informe</translation>
    </message>
    <message>
        <source>40743</source>
        <extracomment>&amp;Cancel preview</extracomment>
        <translation>&amp;Cancelar vista previa</translation>
    </message>
    <message>
        <source>40744</source>
        <extracomment>Always show warnings</extracomment>
        <translation>Mostrar siempre las advertencias</translation>
    </message>
    <message>
        <source>40745</source>
        <extracomment>Zoom In</extracomment>
        <translation>Acercar</translation>
    </message>
    <message>
        <source>40746</source>
        <extracomment>Zoom Out</extracomment>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>40747</source>
        <extracomment>Refresh Report</extracomment>
        <translation>Actualizar informe</translation>
    </message>
    <message>
        <source>40751</source>
        <extracomment>Print Report</extracomment>
        <translation>Imprimir informe</translation>
    </message>
    <message>
        <source>40752</source>
        <extracomment>Printer:</extracomment>
        <translation>Impresora:</translation>
    </message>
    <message>
        <source>40753</source>
        <extracomment>Pages</extracomment>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>40754</source>
        <extracomment>&amp;All</extracomment>
        <translation>&amp;Todas</translation>
    </message>
    <message>
        <source>40755</source>
        <extracomment>&amp;Current page</extracomment>
        <translation>Página a&amp;ctual</translation>
    </message>
    <message>
        <source>40756</source>
        <extracomment>&amp;Pages from</extracomment>
        <translation>&amp;Páginas desde</translation>
    </message>
    <message>
        <source>40757</source>
        <extracomment>to</extracomment>
        <translation>hasta</translation>
    </message>
    <message>
        <source>40758</source>
        <extracomment>Copies</extracomment>
        <translation>Copias</translation>
    </message>
    <message>
        <source>40759</source>
        <extracomment>Count</extracomment>
        <translation>Cantidad</translation>
    </message>
    <message>
        <source>40760</source>
        <extracomment>Print mode</extracomment>
        <translation>Modo de impresión</translation>
    </message>
    <message>
        <source>40761</source>
        <extracomment>&amp;Stretch printing</extracomment>
        <translation>Impresión &amp;estirada</translation>
    </message>
    <message>
        <source>40762</source>
        <extracomment>&amp;Own printer drawing</extracomment>
        <translation>Dibujo &amp;propio de la impresora</translation>
    </message>
    <message>
        <source>40763</source>
        <extracomment>Zoom</extracomment>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>40764</source>
        <extracomment>Separate pages</extracomment>
        <translation>Páginas separadas</translation>
    </message>
    <message>
        <source>40766</source>
        <extracomment>Convert to gray scale</extracomment>
        <translation>Convertir a escala de grises</translation>
    </message>
    <message>
        <source>40772</source>
        <extracomment>View Current Printer Settings...</extracomment>
        <translation>Ver la configuración actual de la impresora...</translation>
    </message>
    <message>
        <source>40773</source>
        <extracomment>Print from PRN file...</extracomment>
        <translation>Imprimir desde archivo PRN...</translation>
    </message>
    <message>
        <source>40774</source>
        <extracomment>Specify a PRN file, to which report was printed:</extracomment>
        <translation>Indique el archivo PRN en el que se imprimió el informe:</translation>
    </message>
    <message>
        <source>40775</source>
        <extracomment>Collate</extracomment>
        <translation>Intercalar</translation>
    </message>
    <message>
        <source>40776</source>
        <extracomment>Apply report settings to the new printer</extracomment>
        <translation>Aplicar la configuración del informe a la nueva impresora</translation>
    </message>
    <message>
        <source>40777</source>
        <extracomment>Open target file after successful exporting</extracomment>
        <translation>Abrir el archivo de destino tras exportar correctamente</translation>
    </message>
    <message>
        <source>40778</source>
        <extracomment>Layout:</extracomment>
        <translation>Diseño:</translation>
    </message>
    <message>
        <source>40779</source>
        <extracomment>Divisions</extracomment>
        <translation>Bloques</translation>
    </message>
    <message>
        <source>40780</source>
        <extracomment>Table</extracomment>
        <translation>Tabla</translation>
    </message>
    <message>
        <source>40781</source>
        <extracomment>%d warning(s)</extracomment>
        <translation>%d advertencia(s)</translation>
    </message>
    <message>
        <source>40782</source>
        <extracomment>Page %s of %s</extracomment>
        <translation>Página %s de %s</translation>
    </message>
    <message>
        <source>40783</source>
        <extracomment>Formatting... (Press Esc to cancel)</extracomment>
        <translation>Formateando... (Esc para cancelar)</translation>
    </message>
    <message>
        <source>40784</source>
        <extracomment>Printing... (Press Esc to cancel)</extracomment>
        <translation>Imprimiendo... (Esc para cancelar)</translation>
    </message>
    <message>
        <source>40785</source>
        <extracomment>Printing canceled by user</extracomment>
        <translation>Impresión cancelada por el usuario</translation>
    </message>
    <message>
        <source>40786</source>
        <extracomment>Formatting canceled by user</extracomment>
        <translation>Formato cancelado por el usuario</translation>
    </message>
    <message>
        <source>40791</source>
        <extracomment>Slower, but printed page exactly matches the screen page view</extracomment>
        <translation>Más lento, pero la página impresa coincide exactamente con la vista en pantalla</translation>
    </message>
    <message>
        <source>40792</source>
        <extracomment>Faster, but printed text size may differ from the one on the screen</extracomment>
        <translation>Más rápido, pero el tamaño del texto impreso puede diferir del de la pantalla</translation>
    </message>
    <message>
        <source>40793</source>
        <extracomment>Enter the number.</extracomment>
        <translation>Introduzca un número.</translation>
    </message>
    <message>
        <source>40794</source>
        <extracomment>Number is out of limit.</extracomment>
        <translation>El número está fuera del límite.</translation>
    </message>
    <message>
        <source>40795</source>
        <extracomment>Second number must be greater than or equal to the first one.</extracomment>
        <translation>El segundo número debe ser mayor o igual que el primero.</translation>
    </message>
    <message>
        <source>40796</source>
        <extracomment>No page of the report matches the pages chosen: nothing is printed.</extracomment>
        <translation>Ninguna página del informe coincide con las páginas elegidas: no se imprime nada.</translation>
    </message>
    <message>
        <source>40797</source>
        <extracomment>This function is not supported by the printer</extracomment>
        <translation>La impresora no admite esta función</translation>
    </message>
    <message>
        <source>40798</source>
        <extracomment>Paper size &apos;%s&apos; is not supported by the printer</extracomment>
        <translation>La impresora no admite el tamaño de papel &apos;%s&apos;</translation>
    </message>
    <message>
        <source>40799</source>
        <extracomment>Paper source &apos;%s&apos; is not supported by the printer</extracomment>
        <translation>La impresora no admite el origen de papel &apos;%s&apos;</translation>
    </message>
    <message>
        <source>40800</source>
        <extracomment>Printer was changed</extracomment>
        <translation>Se cambió la impresora</translation>
    </message>
    <message>
        <source>40801</source>
        <extracomment>This link may open a file or start a program. Do you want to open it?</extracomment>
        <translation>Este enlace puede abrir un archivo o iniciar un programa. ¿Desea abrirlo?</translation>
    </message>
    <message>
        <source>40802</source>
        <extracomment>The settings could not be saved.</extracomment>
        <translation>No se pudo guardar la configuración.</translation>
    </message>
    <message>
        <source>40803</source>
        <extracomment>The settings file %s is larger than %s bytes: it was not read and is left as it is, and the default settings apply without being saved.</extracomment>
        <translation>El archivo de configuración %s ocupa más de %s bytes: no se ha leído y se deja tal cual, y se aplica la configuración predeterminada sin guardarla.</translation>
    </message>
    <message>
        <source>40804</source>
        <extracomment>The page list &quot;%s&quot; holds no page of the report, which has %s page(s).</extracomment>
        <translation>La lista de páginas «%s» no contiene ninguna página del informe, que tiene %s página(s).</translation>
    </message>
    <message>
        <source>40805</source>
        <extracomment>Cannot read the report &quot;%s&quot;.</extracomment>
        <translation>No se puede leer el informe «%s».</translation>
    </message>
    <message>
        <source>40806</source>
        <extracomment>Cannot read the report &quot;%s&quot;: a record of its pages is damaged at offset %s.</extracomment>
        <translation>No se puede leer el informe «%s»: un registro de sus páginas está dañado en la posición %s.</translation>
    </message>
    <message>
        <source>40807</source>
        <extracomment>Not a file but a folder:</extracomment>
        <translation>No es un archivo, sino una carpeta:</translation>
    </message>
    <message>
        <source>40808</source>
        <extracomment>The command line names no report.</extracomment>
        <translation>La línea de comandos no indica ningún informe.</translation>
    </message>
    <message>
        <source>40809</source>
        <extracomment>The command line names no folder for /printfolder.</extracomment>
        <translation>La línea de comandos no indica ninguna carpeta para /printfolder.</translation>
    </message>
    <message>
        <source>40810</source>
        <extracomment>The print scheduler &quot;%s&quot; cannot be reached.</extracomment>
        <translation>No se puede conectar con el servidor de impresión «%s».</translation>
    </message>
    <message>
        <source>40811</source>
        <extracomment>The print scheduler &quot;%s&quot; cannot be reached: %s.</extracomment>
        <translation>No se puede conectar con el servidor de impresión «%s»: %s.</translation>
    </message>
    <message>
        <source>40812</source>
        <extracomment>The print scheduler &quot;%s&quot; did not answer in %s seconds.</extracomment>
        <translation>El servidor de impresión «%s» no respondió en %s segundos.</translation>
    </message>
    <message>
        <source>40813</source>
        <extracomment>The print scheduler &quot;%s&quot; did not answer: %s.</extracomment>
        <translation>El servidor de impresión «%s» no respondió: %s.</translation>
    </message>
    <message>
        <source>40814</source>
        <extracomment>The print scheduler &quot;%s&quot; refused the request: %s.</extracomment>
        <translation>El servidor de impresión «%s» rechazó la solicitud: %s.</translation>
    </message>
    <message>
        <source>40815</source>
        <extracomment>The print scheduler &quot;%s&quot; has no print queue.</extracomment>
        <translation>El servidor de impresión «%s» no tiene ninguna cola de impresión.</translation>
    </message>
    <message>
        <source>40816</source>
        <extracomment>The run goes on without a printer.</extracomment>
        <translation>La ejecución continúa sin impresora.</translation>
    </message>
    <message>
        <source>40817</source>
        <extracomment>The print job %s on the queue &quot;%s&quot; is left at the print scheduler &quot;%s&quot;: it could not be cancelled.</extracomment>
        <translation>El trabajo de impresión %s de la cola «%s» queda en el servidor de impresión «%s»: no se pudo cancelar.</translation>
    </message>
    <message>
        <source>40818</source>
        <extracomment>The print scheduler &quot;%s&quot; printed the print job %s on the queue &quot;%s&quot;, but its answer to the job&apos;s document was lost.</extracomment>
        <translation>El servidor de impresión «%s» imprimió el trabajo de impresión %s de la cola «%s», pero su respuesta al documento del trabajo se perdió.</translation>
    </message>
    <message>
        <source>40819</source>
        <extracomment>The print scheduler &quot;%s&quot; would not cancel the print job %s on the queue &quot;%s&quot;: it may have printed it.</extracomment>
        <translation>El servidor de impresión «%s» no canceló el trabajo de impresión %s de la cola «%s»: puede que lo haya impreso.</translation>
    </message>
    <message>
        <source>40820</source>
        <extracomment>The print scheduler &quot;%s&quot; lists the print job %s on the queue &quot;%s&quot; as cancelled.</extracomment>
        <translation>El servidor de impresión «%s» muestra el trabajo de impresión %s de la cola «%s» como cancelado.</translation>
    </message>
    <message>
        <source>40821</source>
        <extracomment>The print scheduler &quot;%s&quot; lists the print job %s on the queue &quot;%s&quot; as aborted.</extracomment>
        <translation>El servidor de impresión «%s» muestra el trabajo de impresión %s de la cola «%s» como interrumpido.</translation>
    </message>
    <message>
        <source>40822</source>
        <extracomment>No default printer is set: neither LPDEST, PRINTER, an lpoptions file nor the print scheduler &quot;%s&quot; names one.</extracomment>
        <translation>No hay ninguna impresora predeterminada: no la nombra ni LPDEST, ni PRINTER, ni un archivo lpoptions, ni el servidor de impresión «%s».</translation>
    </message>
    <message>
        <source>40823</source>
        <extracomment>The default printer &quot;%s&quot; that %s names is no print queue of the print scheduler &quot;%s&quot;.</extracomment>
        <translation>La impresora predeterminada «%s» que nombra %s no es una cola de impresión del servidor de impresión «%s».</translation>
    </message>
    <message>
        <source>40830</source>
        <extracomment>The current folder was removed.</extracomment>
        <translation>Se ha eliminado la carpeta actual.</translation>
    </message>
    <message>
        <source>40831</source>
        <extracomment>Not a regular file:</extracomment>
        <translation>No es un archivo normal:</translation>
    </message>
    <message>
        <source>40832</source>
        <extracomment>The action file %s is larger than %s bytes.</extracomment>
        <translation>El archivo de acciones %s ocupa más de %s bytes.</translation>
    </message>
    <message>
        <source>40850</source>
        <extracomment>File %s is not a text file.</extracomment>
        <translation>El archivo %s no es un archivo de texto.</translation>
    </message>
    <message>
        <source>40851</source>
        <extracomment>Cancelled: the report was not formatted.</extracomment>
        <translation>Cancelado: el informe no se formateó.</translation>
    </message>
    <message>
        <source>40852</source>
        <extracomment>Cancelled: the report was not printed.</extracomment>
        <translation>Cancelado: el informe no se imprimió.</translation>
    </message>
    <message>
        <source>40853</source>
        <extracomment>Cancelled: &quot;%s&quot; was not written.</extracomment>
        <translation>Cancelado: «%s» no se escribió.</translation>
    </message>
    <message>
        <source>40854</source>
        <extracomment>Cancelled: the report was not printed and &quot;%s&quot; was not written.</extracomment>
        <translation>Cancelado: el informe no se imprimió y «%s» no se escribió.</translation>
    </message>
    <message>
        <source>40855</source>
        <extracomment>The report was not formatted.</extracomment>
        <translation>El informe no se formateó.</translation>
    </message>
    <message>
        <source>40856</source>
        <extracomment>Fi&amp;nd what:</extracomment>
        <translation>&amp;Buscar:</translation>
    </message>
    <message>
        <source>40857</source>
        <extracomment>Match &amp;whole word only</extracomment>
        <translation>Solo palabras &amp;completas</translation>
    </message>
    <message>
        <source>40858</source>
        <extracomment>Match &amp;case</extracomment>
        <translation>Coincidir &amp;mayúsculas y minúsculas</translation>
    </message>
    <message>
        <source>40859</source>
        <extracomment>&amp;Find Next</extracomment>
        <translation>Buscar &amp;siguiente</translation>
    </message>
    <message>
        <source>41001</source>
        <extracomment>Static report (SRQ)</extracomment>
        <translation>Informe estático (SRQ)</translation>
    </message>
    <message>
        <source>41002</source>
        <extracomment>PDF</extracomment>
        <translation>PDF</translation>
    </message>
    <message>
        <source>41003</source>
        <extracomment>XLSX</extracomment>
        <translation>XLSX</translation>
    </message>
    <message>
        <source>41004</source>
        <extracomment>HTML</extracomment>
        <translation>HTML</translation>
    </message>
    <message>
        <source>41005</source>
        <extracomment>XLS</extracomment>
        <translation>XLS</translation>
    </message>
    <message>
        <source>41006</source>
        <extracomment>Text</extracomment>
        <translation>Texto</translation>
    </message>
    <message>
        <source>41011</source>
        <extracomment>Bitmap</extracomment>
        <translation>Mapa de bits</translation>
    </message>
    <message>
        <source>41012</source>
        <extracomment>PNG</extracomment>
        <translation>PNG</translation>
    </message>
    <message>
        <source>41013</source>
        <extracomment>JPEG</extracomment>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>41014</source>
        <extracomment>GIF</extracomment>
        <translation>GIF</translation>
    </message>
    <message>
        <source>41015</source>
        <extracomment>Metafile</extracomment>
        <translation>Metarchivo</translation>
    </message>
    <message>
        <source>41501</source>
        <extracomment>Refresh Report</extracomment>
        <translation>Actualizar informe</translation>
    </message>
    <message>
        <source>41502</source>
        <extracomment>Refresh Report by Timer...</extracomment>
        <translation>Actualizar informe con temporizador...</translation>
    </message>
    <message>
        <source>41503</source>
        <extracomment>Stop Refreshing</extracomment>
        <translation>Detener la actualización</translation>
    </message>
    <message>
        <source>42001</source>
        <extracomment>Timer Interval</extracomment>
        <translation>Intervalo del temporizador</translation>
    </message>
    <message>
        <source>42002</source>
        <extracomment>Timer interval in seconds:</extracomment>
        <translation>Intervalo del temporizador en segundos:</translation>
    </message>
    <message>
        <source>50000</source>
        <extracomment>6.4.2.1</extracomment>
        <translation>6.4.2.1</translation>
    </message>
    <message>
        <source>50001</source>
        <extracomment>Language pack %s is obsolete.</extracomment>
        <translation>El paquete de idioma %s está obsoleto.</translation>
    </message>
    <message>
        <source>50002</source>
        <extracomment>You might need to reinstall the app.</extracomment>
        <translation>Es posible que deba reinstalar la aplicación.</translation>
    </message>
</context>
</TS>
